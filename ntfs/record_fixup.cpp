#include "ntfs/record_fixup.h"

#include "ntfs/record_header.h"
#include "ntfs/update_sequence.h"

namespace velmora {

InvalidCause FixUpRecord(MutableByteSpan record) {
  // The header lies before the first stride's end, so it reads the same
  // before and after the update sequence is applied.
  if (!ParseRecordHeader(record)) return InvalidCause::kNotARecord;
  if (ApplyUpdateSequence(record) != ERROR_SUCCESS) return InvalidCause::kTornRecord;
  return InvalidCause::kNone;
}

}  // namespace velmora

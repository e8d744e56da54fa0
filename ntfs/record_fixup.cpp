#include "ntfs/record_fixup.h"

#include <algorithm>

#include "ntfs/record_header.h"
#include "ntfs/update_sequence.h"

namespace velmora {

InvalidCause FixUpRecord(MutableByteSpan record) {
  // The header lies before the first stride's end, so it reads the same
  // before and after the update sequence is applied.
  if (!ParseRecordHeader(record)) {
    const bool empty = std::ranges::all_of(record, [](std::byte b) { return b == std::byte{0}; });
    return empty ? InvalidCause::kEmpty : InvalidCause::kNotARecord;
  }
  if (ApplyUpdateSequence(record) != ERROR_SUCCESS) return InvalidCause::kTornRecord;
  return InvalidCause::kNone;
}

}  // namespace velmora

#include "ntfs/record_fixup.h"

#include <algorithm>

#include "ntfs/record_header.h"
#include "ntfs/update_sequence.h"

namespace velmora {

namespace {

// Why a record's header is no record's header.
InvalidCause HeaderCause(ByteSpan record) {
  const bool empty = std::ranges::all_of(record, [](std::byte b) { return b == std::byte{0}; });
  return empty ? InvalidCause::kEmpty : InvalidCause::kNotARecord;
}

}  // namespace

InvalidCause FixUpRecord(MutableByteSpan record) {
  // The header lies before the first stride's end, so it reads the same
  // before and after the update sequence is applied.
  if (!ParseRecordHeader(record)) return HeaderCause(record);
  if (ApplyUpdateSequence(record) != ERROR_SUCCESS) return InvalidCause::kTornRecord;
  return InvalidCause::kNone;
}

InvalidCause FixUpRecordInPart(MutableByteSpan record, std::size_t& checkedBytes) {
  checkedBytes = 0;
  if (!ParseRecordHeader(record)) return HeaderCause(record);
  const std::size_t checked = CheckUpdateSequence(record);
  if (checked == 0) return InvalidCause::kTornRecord;
  RestoreSavedWords(record, checked);
  checkedBytes = checked;
  return InvalidCause::kNone;
}

}  // namespace velmora

/*
 * Checks and undoes the update sequence of a multi-sector record. The header gives the offset and
 * count of an array whose first word is a number stamped on the last word of every stride,
 * followed by one saved word for each stride. CheckUpdateSequence first checks that this array
 * fits the record, then counts the leading strides that end with the number. RestoreSavedWords
 * writes the saved words back into those strides. ApplyUpdateSequence does both, but only when
 * every stride checks.
 */
#include "ntfs/update_sequence.h"

#include "ntfs/layout.h"

namespace velmora {

namespace record_layout = ntfs_layout::record;

namespace {

// Whether the header's array fits the record: one word for the number, one
// saved word a stride, inside the first stride, before its last word.
bool UpdateSequenceFits(ByteSpan bytes) {
  const auto offset = ReadU16(bytes, record_layout::kUpdateSequenceOffset);
  const auto count = ReadU16(bytes, record_layout::kUpdateSequenceCount);
  // A record too short to hold the header fails here.
  if (!offset || !count) return false;
  const std::size_t stride = record_layout::kUpdateSequenceStride;
  if (bytes.empty() || bytes.size() % stride != 0) return false;
  // The count includes the number's own word, so a record of four strides needs a count of 5.
  if (*count != bytes.size() / stride + 1) return false;
  // The array must start past the count field, lie on an even offset, and end at or before the
  // first stride's last word, which the restore overwrites.
  return *offset >= record_layout::kUpdateSequenceCount + 2 && (*offset & 1U) == 0 &&
         std::size_t{*offset} + 2 * std::size_t{*count} <= stride - 2;
}

}  // namespace

std::size_t CheckUpdateSequence(ByteSpan bytes) {
  if (!UpdateSequenceFits(bytes)) return 0;
  const std::size_t stride = record_layout::kUpdateSequenceStride;
  // Both reads succeed, because the fit check keeps the array inside the first stride.
  const std::uint16_t number = *ReadU16(bytes, *ReadU16(bytes, record_layout::kUpdateSequenceOffset));
  // Whole strides are counted up to the first one whose last word differs from the number.
  std::size_t checked = 0;
  while (checked < bytes.size() && *ReadU16(bytes, checked + stride - 2) == number) checked += stride;
  return checked;
}

void RestoreSavedWords(MutableByteSpan record, std::size_t checkedBytes) {
  const ByteSpan bytes(record.data(), record.size());
  const auto offset = ReadU16(bytes, record_layout::kUpdateSequenceOffset);
  if (!offset) return;
  const std::size_t stride = record_layout::kUpdateSequenceStride;
  // Word 0 of the array is the number, so saved word i goes to the last word of stride i-1, at
  // i*stride-2. With checkedBytes of two strides, only i=1 and i=2 are written.
  for (std::size_t i = 1; i * stride <= checkedBytes && i * stride <= record.size(); ++i) {
    if (const auto saved = ReadU16(bytes, std::size_t{*offset} + 2 * i)) WriteU16(record, i * stride - 2, *saved);
  }
}

ResultCode ApplyUpdateSequence(MutableByteSpan record) {
  const ByteSpan bytes(record.data(), record.size());
  // An empty record needs its own test, because CheckUpdateSequence gives 0 for it, which would
  // equal its size.
  if (bytes.empty() || CheckUpdateSequence(bytes) != bytes.size()) return ERROR_INVALID_PARAMETER;
  RestoreSavedWords(record, record.size());
  return ERROR_SUCCESS;
}

}  // namespace velmora

#include "ntfs/update_sequence.h"

#include "ntfs/layout.h"

namespace velmora {

namespace record_layout = ntfs_layout::record;

namespace {

// Whether every stride of the record ends with the update sequence number,
// and the header's array fits the record.
ResultCode CheckUpdateSequence(ByteSpan bytes) {
  const auto offset = ReadU16(bytes, record_layout::kUpdateSequenceOffset);
  const auto count = ReadU16(bytes, record_layout::kUpdateSequenceCount);
  if (!offset || !count) return ERROR_INVALID_PARAMETER;
  const std::size_t stride = record_layout::kUpdateSequenceStride;
  if (bytes.empty() || bytes.size() % stride != 0) return ERROR_INVALID_PARAMETER;
  const std::size_t strides = bytes.size() / stride;
  if (*count != strides + 1) return ERROR_INVALID_PARAMETER;
  // The array must lie inside the first stride, before its last word.
  if (*offset < record_layout::kUpdateSequenceCount + 2 || (*offset & 1U) != 0 ||
      std::size_t{*offset} + 2 * std::size_t{*count} > stride - 2) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::uint16_t number = *ReadU16(bytes, *offset);
  for (std::size_t i = 1; i <= strides; ++i) {
    if (*ReadU16(bytes, i * stride - 2) != number) return ERROR_INVALID_PARAMETER;
  }
  return ERROR_SUCCESS;
}

}  // namespace

ResultCode ApplyUpdateSequence(MutableByteSpan record) {
  const ByteSpan bytes(record.data(), record.size());
  const ResultCode code = CheckUpdateSequence(bytes);
  if (code != ERROR_SUCCESS) return code;
  const std::size_t offset = *ReadU16(bytes, record_layout::kUpdateSequenceOffset);
  for (std::size_t i = 1; i <= record.size() / record_layout::kUpdateSequenceStride; ++i) {
    WriteU16(record, i * record_layout::kUpdateSequenceStride - 2, *ReadU16(bytes, offset + 2 * i));
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

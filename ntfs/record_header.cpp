#include "ntfs/record_header.h"

namespace velmora {

namespace layout = ntfs_layout::record;

std::optional<RecordHeader> ParseRecordHeader(ByteSpan record) {
  if (record.size() < layout::kHeaderSize || !HasAsciiAt(record, layout::kSignature, "FILE")) return std::nullopt;
  RecordHeader header;
  header.sequenceNumber = *ReadU16(record, layout::kSequenceNumber);
  header.firstAttributeOffset = *ReadU16(record, layout::kFirstAttributeOffset);
  header.flags = *ReadU16(record, layout::kFlags);
  header.bytesInUse = *ReadU32(record, layout::kBytesInUse);
  header.bytesAllocated = *ReadU32(record, layout::kBytesAllocated);
  header.baseRecord = *ReadU64(record, layout::kBaseRecord);
  if (header.bytesAllocated != record.size() || header.bytesInUse > header.bytesAllocated) return std::nullopt;
  // The attributes start after the header and hold at least the end marker.
  if (header.firstAttributeOffset < layout::kHeaderSize ||
      !FitsWithin(header.bytesInUse, header.firstAttributeOffset, layout::kEndMarkerSize)) {
    return std::nullopt;
  }
  return header;
}

std::optional<std::uint32_t> RecordNumberOf(ByteSpan record) {
  const auto sequenceOffset = ReadU16(record, layout::kUpdateSequenceOffset);
  if (!sequenceOffset || *sequenceOffset < layout::kHeaderSize31) return std::nullopt;
  return ReadU32(record, layout::kRecordNumber);
}

}  // namespace velmora

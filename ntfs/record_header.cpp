/*
 * Reads a record header's fields at their fixed layout offsets and rejects a header whose sizes do
 * not fit the span it came in. It also reads the record number that only NTFS 3.1 headers keep.
 */
#include "ntfs/record_header.h"

namespace velmora {

namespace record_layout = ntfs_layout::record;

std::optional<RecordHeader> ParseRecordHeader(ByteSpan record) {
  if (record.size() < record_layout::kHeaderSize || !HasAsciiAt(record, record_layout::kSignature, "FILE")) {
    return std::nullopt;
  }
  RecordHeader header;
  // These reads are dereferenced unchecked, which relies on every field lying within the
  // kHeaderSize bytes checked above.
  header.logSequenceNumber = *ReadU64(record, record_layout::kLogSequenceNumber);
  header.sequenceNumber = *ReadU16(record, record_layout::kSequenceNumber);
  header.firstAttributeOffset = *ReadU16(record, record_layout::kFirstAttributeOffset);
  header.flags = *ReadU16(record, record_layout::kFlags);
  header.bytesInUse = *ReadU32(record, record_layout::kBytesInUse);
  header.bytesAllocated = *ReadU32(record, record_layout::kBytesAllocated);
  header.baseRecord = *ReadU64(record, record_layout::kBaseRecord);
  // A 1024-byte span whose header claims 4096 bytes allocated is refused, so bytesInUse, checked
  // against bytesAllocated, is bounded by the span too.
  if (header.bytesAllocated != record.size() || header.bytesInUse > header.bytesAllocated) return std::nullopt;
  // The attributes start after the header and hold at least the end marker.
  if (header.firstAttributeOffset < record_layout::kHeaderSize ||
      !FitsWithin(header.bytesInUse, header.firstAttributeOffset, record_layout::kEndMarkerSize)) {
    return std::nullopt;
  }
  return header;
}

std::optional<std::uint32_t> RecordNumberOf(ByteSpan record) {
  const auto sequenceOffset = ReadU16(record, record_layout::kUpdateSequenceOffset);
  // An update sequence that starts before the 3.1 header's end would occupy the record-number
  // field's bytes.
  if (!sequenceOffset || *sequenceOffset < record_layout::kHeaderSize31) return std::nullopt;
  return ReadU32(record, record_layout::kRecordNumber);
}

}  // namespace velmora

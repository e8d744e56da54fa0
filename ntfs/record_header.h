#pragma once
#include <cstdint>
#include <optional>

#include "ntfs/layout.h"
#include "platform/byte_reader.h"

namespace velmora {

// The header of one MFT record, read out of its bytes and checked.
struct RecordHeader {
  std::uint64_t logSequenceNumber = 0;  // of the last change logged to it
  std::uint16_t sequenceNumber = 0;
  std::uint16_t firstAttributeOffset = 0;
  std::uint16_t flags = 0;
  std::uint32_t bytesInUse = 0;
  std::uint32_t bytesAllocated = 0;
  std::uint64_t baseRecord = 0;  // file reference; 0 in a base record

  bool InUse() const { return (flags & ntfs_layout::record::kFlagInUse) != 0; }
};

// Reads the header of `record`, which holds exactly one record. Nothing when
// these bytes are no such record: shorter than a header, no "FILE"
// signature, bytes allocated other than the record's size, bytes in use past
// them, or a first attribute outside the header's end and the bytes in use.
std::optional<RecordHeader> ParseRecordHeader(ByteSpan record);

// The record's own number, which NTFS 3.1 keeps in its header (known by an
// update sequence placed after that field); nothing in an older record.
std::optional<std::uint32_t> RecordNumberOf(ByteSpan record);

}  // namespace velmora

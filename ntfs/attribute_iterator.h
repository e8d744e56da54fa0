#pragma once
#include <cstdint>
#include <optional>

#include "platform/byte_reader.h"

namespace velmora {

// One attribute of a record, with its bounds already checked against the record.
struct AttributeView {
  std::uint32_t type = 0;
  bool nonResident = false;
  std::uint16_t flags = 0;
  ByteSpan bytes;  // the whole attribute, header included
  ByteSpan name;   // UTF-16LE, empty for an unnamed attribute
};

// The sizes of a non-resident attribute's header.
struct NonResidentHeader {
  std::uint64_t firstVcn = 0;
  std::uint64_t lastVcn = 0;
  std::uint64_t allocatedSize = 0;
  // What its clusters really take: the stored size of a compressed or
  // sparse stream where the header holds one, otherwise allocatedSize.
  std::uint64_t storedSize = 0;
  std::uint64_t realSize = 0;
  std::uint64_t initializedSize = 0;
  std::uint8_t compressionUnit = 0;  // log2 of the clusters per compression unit; 0: not compressed
  ByteSpan runList;  // from the run-list offset to the end of the attribute
};

// Walks the attributes of one record. It is the one place that checks the
// attribute chain: the walk ends at the end marker, at a zero length, and at a
// header or a name that does not fit the record (then Damaged() is true).
class AttributeIterator {
 public:
  AttributeIterator(ByteSpan record, std::size_t firstAttributeOffset)
      : record_(record), offset_(firstAttributeOffset) {}

  std::optional<AttributeView> Next();
  bool Damaged() const { return damaged_; }

 private:
  ByteSpan record_;
  std::size_t offset_;
  bool done_ = false;
  bool damaged_ = false;
};

// The value of a resident attribute, or nothing when the attribute is not
// resident or its value does not lie within the attribute.
std::optional<ByteSpan> ResidentValue(const AttributeView& attribute);

// The header of a non-resident attribute, or nothing when it is resident or
// its header or run-list offset does not lie within the attribute.
std::optional<NonResidentHeader> ReadNonResidentHeader(const AttributeView& attribute);

}  // namespace velmora

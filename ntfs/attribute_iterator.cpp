/*
 * Reads NTFS attribute headers from a record buffer with bounds-checked reads, so a damaged record
 * ends the walk instead of reading past the buffer. Next moves offset_ on by each attribute's
 * length. It keeps done_ set until a view is fully built. ResidentValue and ReadNonResidentHeader
 * then read the value or the sizes out of a view Next returned.
 */
#include "ntfs/attribute_iterator.h"

#include "ntfs/layout.h"

namespace velmora {

namespace attribute_layout = ntfs_layout::attribute;

std::optional<AttributeView> AttributeIterator::Next() {
  if (done_) return std::nullopt;
  // Set before any read so that every early return ends the walk for good; only a fully built view
  // clears it again.
  done_ = true;
  const auto type = ReadU32(record_, offset_ + attribute_layout::kType);
  if (!type) {
    damaged_ = true;
    return std::nullopt;
  }
  if (*type == ntfs_layout::attribute_type::kEnd) return std::nullopt;
  const auto length = ReadU32(record_, offset_ + attribute_layout::kLength);
  // A zero length ends the walk without marking damage, as the end marker does; the offset could
  // never advance past it.
  if (length && *length == 0) return std::nullopt;
  if (!length || *length < attribute_layout::kMinimumSize || !FitsWithin(record_.size(), offset_, *length)) {
    damaged_ = true;
    return std::nullopt;
  }
  AttributeView view;
  view.type = *type;
  view.bytes = record_.subspan(offset_, *length);
  view.nonResident = *ReadU8(view.bytes, attribute_layout::kNonResident) != 0;
  view.flags = *ReadU16(view.bytes, attribute_layout::kFlags);
  const std::size_t nameUnits = *ReadU8(view.bytes, attribute_layout::kNameLength);
  const std::size_t nameOffset = *ReadU16(view.bytes, attribute_layout::kNameOffset);
  // The name length counts UTF-16 units, so its bytes are twice that.
  const auto name = SubSpan(view.bytes, nameOffset, 2 * nameUnits);
  if (!name) {
    damaged_ = true;
    return std::nullopt;
  }
  view.name = *name;
  offset_ += *length;
  done_ = false;
  return view;
}

std::optional<ByteSpan> ResidentValue(const AttributeView& attribute) {
  if (attribute.nonResident) return std::nullopt;
  const auto length = ReadU32(attribute.bytes, attribute_layout::kValueLength);
  const auto offset = ReadU16(attribute.bytes, attribute_layout::kValueOffset);
  if (!length || !offset) return std::nullopt;
  return SubSpan(attribute.bytes, *offset, *length);
}

std::optional<NonResidentHeader> ReadNonResidentHeader(const AttributeView& attribute) {
  if (!attribute.nonResident || attribute.bytes.size() < attribute_layout::kNonResidentHeaderSize) return std::nullopt;
  const ByteSpan b = attribute.bytes;
  NonResidentHeader header;
  header.firstVcn = *ReadU64(b, attribute_layout::kFirstVcn);
  header.lastVcn = *ReadU64(b, attribute_layout::kLastVcn);
  header.allocatedSize = *ReadU64(b, attribute_layout::kAllocatedSize);
  header.storedSize = header.allocatedSize;
  // The stored-size field is taken only for a compressed or sparse attribute's first extent
  // (firstVcn 0) and only when it can be read; every other header keeps allocatedSize.
  const bool packed = (attribute.flags & (attribute_layout::kFlagCompressed | attribute_layout::kFlagSparse)) != 0;
  if (const auto stored = ReadU64(b, attribute_layout::kStoredSize); packed && header.firstVcn == 0 && stored) {
    header.storedSize = *stored;
  }
  header.realSize = *ReadU64(b, attribute_layout::kRealSize);
  header.initializedSize = *ReadU64(b, attribute_layout::kInitializedSize);
  header.compressionUnit = *ReadU8(b, attribute_layout::kCompressionUnit);
  const std::size_t runListOffset = *ReadU16(b, attribute_layout::kRunListOffset);
  // An offset equal to the size is accepted and gives an empty run list.
  if (runListOffset > b.size()) return std::nullopt;
  header.runList = b.subspan(runListOffset);
  return header;
}

}  // namespace velmora

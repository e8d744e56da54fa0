/*
 * Parses one MFT record held in memory into this object's fields. SetGeometry sets the record size
 * that Parse cuts each record to. Parse resets the streams, the attribute list and the damage
 * flag, reads the header, and then walks the attributes within the bytes that are both in use and
 * checked. $STANDARD_INFORMATION and $FILE_NAME are taken from resident values. Each $DATA
 * attribute becomes one extent, appended to the stream with that attribute's name, so extents keep
 * the order in which the walk meets them.
 */
#include "ntfs/mft_record.h"

#include <algorithm>
#include <string_view>

#include "ntfs/attribute_iterator.h"

namespace velmora {

namespace types = ntfs_layout::attribute_type;

CMFTRecord::CMFTRecord() = default;
CMFTRecord::~CMFTRecord() = default;

ResultCode CMFTRecord::SetGeometry(std::uint32_t recordSize, std::uint32_t clusterSize) {
  if (recordSize == 0 || recordSize % 2 != 0 || clusterSize == 0 || clusterSize % 2 != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  recordSize_ = recordSize;
  return ERROR_SUCCESS;
}

ResultCode CMFTRecord::Parse(ByteSpan record, DataMode mode, std::size_t checkedBytes) {
  // A record shorter than the set size is refused before any field is reset.
  if (record.size() < recordSize_) return ERROR_INVALID_PARAMETER;
  streams_.clear();
  attributeList_.reset();
  damaged_ = false;
  record = record.first(recordSize_);
  readInPart_ = checkedBytes < record.size();
  const auto header = ParseRecordHeader(record);
  if (!header) return ERROR_INVALID_PARAMETER;
  header_ = *header;
  // For example, with 416 bytes in use and 1024 checked, the walk covers 416 bytes; with 700 in
  // use but only 512 checked, it covers 512.
  const std::size_t walked = std::min<std::size_t>(header_.bytesInUse, checkedBytes);
  AttributeIterator attributes(record.first(walked), header_.firstAttributeOffset);
  while (const auto attribute = attributes.Next()) {
    // The walk ends at the first index attribute, and nothing after it is taken.
    if (attribute->type == types::kIndexRoot || attribute->type == types::kIndexAllocation) break;
    switch (attribute->type) {
      case types::kStandardInformation:
        if (const auto value = ResidentValue(*attribute)) standardInformation_ = ParseStandardInformation(*value);
        break;
      case types::kFileName:
        if (const auto value = ResidentValue(*attribute)) {
          if (const auto name = ParseFileNameAttribute(*value)) TakeFileName(*name);
        }
        break;
      case types::kData:
        StreamNamed(attribute->name).extents.push_back(MakeExtent(*attribute, mode));
        break;
      case types::kAttributeList:
        // Each $ATTRIBUTE_LIST replaces any earlier one. Its extent is always described in full,
        // whatever `mode` asks for the $DATA streams.
        attributeList_.emplace();
        attributeList_->extents.push_back(MakeExtent(*attribute, DataMode::kDescribe));
        break;
      default:
        break;
    }
  }
  damaged_ = attributes.Damaged();
  return ERROR_SUCCESS;
}

// A record can hold several names of one file: the long name (Win32 or POSIX
// namespace) and its DOS 8.3 form. The long name wins, whatever the order.
void CMFTRecord::TakeFileName(const FileNameAttribute& name) {
  // Cases: the kept name is long, so it stays; both names are DOS, so the first stays; the kept
  // name is DOS and the new one is long, so the new one replaces it.
  if (fileName_ && (!fileName_->IsDosName() || name.IsDosName())) return;
  fileName_ = name;
}

DataExtent CMFTRecord::MakeExtent(const AttributeView& attribute, DataMode mode) {
  // kDescribe copies resident values and run lists; kSizesOnly keeps only the lengths and sizes.
  const bool withValues = mode != DataMode::kSizesOnly;
  DataExtent extent;
  extent.flags = attribute.flags;
  extent.resident = !attribute.nonResident;
  if (extent.resident) {
    const auto value = ResidentValue(attribute);
    // A resident value that cannot be read marks the extent damaged and leaves its length at 0.
    extent.damaged = !value;
    if (value) {
      extent.residentLength = value->size();
      if (withValues) extent.residentValue.assign(value->begin(), value->end());
    }
    return extent;
  }
  const auto header = ReadNonResidentHeader(attribute);
  extent.damaged = !header;
  if (header) {
    extent.firstVcn = header->firstVcn;
    extent.lastVcn = header->lastVcn;
    extent.allocatedSize = header->allocatedSize;
    extent.storedSize = header->storedSize;
    extent.realSize = header->realSize;
    extent.initializedSize = header->initializedSize;
    extent.compressionUnit = header->compressionUnit;
    if (withValues) extent.runList.assign(header->runList.begin(), header->runList.end());
  }
  return extent;
}

DataStream& CMFTRecord::StreamNamed(ByteSpan utf16Name) {
  for (DataStream& stream : streams_) {
    // This is a linear search by exact UTF-16 bytes; an empty name is the unnamed stream.
    if (std::ranges::equal(stream.name, utf16Name)) return stream;
  }
  DataStream& stream = streams_.emplace_back();
  stream.name.assign(utf16Name.begin(), utf16Name.end());
  return stream;
}

bool CMFTRecord::NamesTheMft() const {
  static constexpr std::u16string_view kMft = u"$MFT";
  const ByteSpan name = FileNameUnits();
  // "$MFT" is 4 UTF-16 units, so the name must be exactly 8 bytes.
  if (name.size() != 2 * kMft.size()) return false;
  for (std::size_t i = 0; i < kMft.size(); ++i) {
    if (ReadU16(name, 2 * i) != std::uint16_t{kMft[i]}) return false;
  }
  return true;
}

const DataStream* CMFTRecord::FindStream(ByteSpan utf16Name) const {
  for (const DataStream& stream : streams_) {
    if (std::ranges::equal(stream.name, utf16Name)) return &stream;
  }
  return nullptr;
}

}  // namespace velmora

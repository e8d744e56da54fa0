#include "ntfs/mft_record.h"

#include <algorithm>
#include <cstring>

#include "ntfs/attribute_iterator.h"
#include "ntfs/stream_reader.h"

namespace velmora {

namespace rec = ntfs_layout::record;
namespace fn = ntfs_layout::file_name;
namespace types = ntfs_layout::attribute_type;

CMFTRecord::CMFTRecord() = default;
CMFTRecord::~CMFTRecord() = default;

ResultCode CMFTRecord::SetGeometry(std::uint64_t volumeOffset, std::uint32_t recordSize,
                                   std::uint32_t clusterSize) {
  if (recordSize == 0 || recordSize % 2 != 0 || clusterSize == 0 || clusterSize % 2 != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  geometry_.volumeOffset = volumeOffset;
  geometry_.clusterSize = clusterSize;
  recordSize_ = recordSize;
  return ERROR_SUCCESS;
}

ResultCode CMFTRecord::Parse(ByteSpan record, bool skipData) {
  const ResultCode code = ParseRecord(record, !skipData);
  if (code != ERROR_SUCCESS || skipData) return code;
  const DataStream* unnamed = UnnamedStream();
  if (unnamed == nullptr) return ERROR_SUCCESS;
  if (unnamed->Size() > kMaxWholeBufferBytes) return ERROR_FILE_TOO_LARGE;
  StreamReader reader(geometry_);
  return reader.Read(*unnamed, [this](ByteSpan chunk) {
    data_.insert(data_.end(), chunk.begin(), chunk.end());
    return ERROR_SUCCESS;
  });
}

ResultCode CMFTRecord::Describe(ByteSpan record) { return ParseRecord(record, true); }

ResultCode CMFTRecord::ParseRecord(ByteSpan record, bool keepValues) {
  if (record.empty() || record.size() < recordSize_) return ERROR_INVALID_PARAMETER;
  data_.clear();
  streams_.clear();
  attributeList_.reset();
  damaged_ = false;
  if (!HasAsciiAt(record, rec::kSignature, "FILE")) return ERROR_INVALID_PARAMETER;
  record = record.first(recordSize_);
  inUse_ = static_cast<std::uint8_t>(*ReadU8(record, rec::kFlags) & rec::kFlagInUse);
  flags_ = *ReadU16(record, rec::kFlags);
  sequenceNumber_ = *ReadU16(record, rec::kSequenceNumber);
  baseRecord_ = ReadU64(record, rec::kBaseRecord).value_or(0);
  AttributeIterator attributes(record, *ReadU16(record, rec::kFirstAttributeOffset));
  while (const auto attribute = attributes.Next()) {
    if (attribute->type == types::kIndexRoot || attribute->type == types::kIndexAllocation) break;
    switch (attribute->type) {
      case types::kStandardInformation:
        if (const auto value = ResidentValue(*attribute)) TakeStandardInformation(*value);
        break;
      case types::kFileName:
        if (const auto value = ResidentValue(*attribute)) TakeFileName(*value);
        break;
      case types::kData:
        StreamNamed(attribute->name).extents.push_back(MakeExtent(*attribute, keepValues));
        break;
      case types::kAttributeList:
        attributeList_.emplace();
        attributeList_->extents.push_back(MakeExtent(*attribute, true));
        break;
      default:
        break;
    }
  }
  damaged_ = attributes.Damaged();
  return ERROR_SUCCESS;
}

void CMFTRecord::TakeStandardInformation(ByteSpan value) {
  standardInformation_.fill(std::byte{0});
  std::copy_n(value.begin(), std::min(value.size(), standardInformation_.size()), standardInformation_.begin());
}

// A record can hold several names of one file: the long name (Win32 or POSIX
// namespace) and its DOS 8.3 form. The long name wins, whatever the order.
void CMFTRecord::TakeFileName(ByteSpan value) {
  const auto units = ReadU8(value, fn::kNameLength);
  const auto nameSpace = ReadU8(value, fn::kNamespace);
  if (!units || !nameSpace || !FitsWithin(value.size(), fn::kName, 2 * std::size_t{*units})) return;
  if (hasFileName_) {
    const bool haveDos = *ReadU8(fileNameValue_, fn::kNamespace) == fn::kNamespaceDos;
    if (!haveDos || *nameSpace == fn::kNamespaceDos) return;
  }
  fileNameValue_.fill(std::byte{0});
  std::copy_n(value.begin(), std::min(value.size(), fileNameValue_.size()), fileNameValue_.begin());
  hasFileName_ = true;
}

ByteSpan CMFTRecord::FileNameUnits() const {
  if (!hasFileName_) return {};
  const std::size_t units = *ReadU8(fileNameValue_, fn::kNameLength);
  return ByteSpan(fileNameValue_).subspan(fn::kName, 2 * units);
}

DataExtent CMFTRecord::MakeExtent(const AttributeView& attribute, bool keepValues) {
  DataExtent extent;
  extent.flags = attribute.flags;
  extent.resident = !attribute.nonResident;
  if (extent.resident) {
    const auto value = ResidentValue(attribute);
    extent.damaged = !value;
    if (value) {
      extent.residentLength = value->size();
      if (keepValues) extent.residentValue.assign(value->begin(), value->end());
    }
    return extent;
  }
  const auto header = ReadNonResidentHeader(attribute);
  extent.damaged = !header;
  if (header) {
    extent.firstVcn = header->firstVcn;
    extent.lastVcn = header->lastVcn;
    extent.allocatedSize = header->allocatedSize;
    extent.realSize = header->realSize;
    extent.initializedSize = header->initializedSize;
    extent.compressionUnit = header->compressionUnit;
    if (keepValues) extent.runList.assign(header->runList.begin(), header->runList.end());
  }
  return extent;
}

DataStream& CMFTRecord::StreamNamed(ByteSpan utf16Name) {
  for (DataStream& stream : streams_) {
    if (std::ranges::equal(stream.name, utf16Name)) return stream;
  }
  DataStream& stream = streams_.emplace_back();
  stream.name.assign(utf16Name.begin(), utf16Name.end());
  return stream;
}

const DataStream* CMFTRecord::FindStream(ByteSpan utf16Name) const {
  for (const DataStream& stream : streams_) {
    if (std::ranges::equal(stream.name, utf16Name)) return &stream;
  }
  return nullptr;
}

}  // namespace velmora

#include "ntfs/ntfs_drive.h"

#include <algorithm>
#include <new>

#include "ntfs/attribute_list.h"
#include "ntfs/boot_sector.h"
#include "ntfs/record_fixup.h"
#include "ntfs/record_header.h"
#include "ntfs/stream_reader.h"
#include "platform/utf16.h"

namespace velmora {

namespace layout = ntfs_layout;

namespace {

// Attribute lists are small (a few KiB); a larger one is damage.
constexpr std::uint64_t kMaxAttributeListSize = 4U << 20;
// The whole-buffer read reserves at most this much ahead of the data.
constexpr std::uint64_t kMaxReserve = 256U << 20;

std::uint64_t EntryNumber(std::uint64_t reference) { return reference & layout::kEntryNumberMask; }

bool NameStartsWithMft(ByteSpan utf16Name) {
  static constexpr char kMft[] = "$MFT";
  for (std::size_t i = 0; i < 4; ++i) {
    if (ReadU16(utf16Name, 2 * i) != std::uint16_t{static_cast<unsigned char>(kMft[i])}) return false;
  }
  return true;
}

ResultCode AppendTo(std::vector<std::byte>& out, ByteSpan chunk) {
  try {
    out.insert(out.end(), chunk.begin(), chunk.end());
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return ERROR_SUCCESS;
}

}  // namespace

CNTFSDrive::CNTFSDrive() = default;
CNTFSDrive::~CNTFSDrive() = default;

void CNTFSDrive::AttachDevice(RawDevice* device) {
  device_ = device;
  mounted_ = false;
}

void CNTFSDrive::SetVolumeStart(std::uint64_t startSector, std::uint32_t sectorSize) {
  startSector_ = startSector;
  sectorSize_ = sectorSize;
}

VolumeGeometry CNTFSDrive::Geometry() const {
  return VolumeGeometry{device_, volumeOffset_, clusterSize_, clusterCount_, runPause_, bytesPerSector_};
}

ResultCode CNTFSDrive::PrepareRecord(CMFTRecord& record) const {
  record.SetDevice(device_);
  record.SetClusterCount(clusterCount_);
  record.SetRunPause(runPause_);
  return record.SetGeometry(volumeOffset_, recordSize_, clusterSize_);
}

ResultCode CNTFSDrive::Mount() {
  if (device_ == nullptr) return ERROR_INVALID_HANDLE;
  // The old table is of no use once a mount begins; do not hold two.
  mounted_ = false;
  mountCause_ = InvalidCause::kNone;
  mftData_.Release();
  mftLength_ = 0;
  recordCauses_.clear();
  if (!CheckedMul(startSector_, sectorSize_, volumeOffset_)) return ERROR_ARITHMETIC_OVERFLOW;
  std::vector<std::byte> sector(layout::boot_sector::kSize);
  ResultCode code = device_->ReadAt(volumeOffset_, sector);
  if (code != ERROR_SUCCESS) return code;
  BootSector boot;
  code = ParseBootSector(sector, boot);
  if (code == ERROR_INVALID_PARAMETER) mountCause_ = InvalidCause::kBadGeometry;
  if (code != ERROR_SUCCESS) return code;
  clusterSize_ = boot.clusterSize;
  bytesPerSector_ = boot.bytesPerSector;
  clusterCount_ = boot.clusterCount;
  recordSize_ = boot.recordSize;
  recordBuffer_.assign(recordSize_, std::byte{0});
  mounted_ = true;
  code = ReadMasterTable(boot.mftCluster);
  if (code != ERROR_SUCCESS) mounted_ = false;
  return code;
}

ResultCode CNTFSDrive::ReadMftRecordFromDevice(const std::vector<DataRun>& runs, std::uint64_t index,
                                               std::vector<std::byte>& buffer) const {
  buffer.resize(recordSize_);
  std::uint64_t position = 0;
  if (!CheckedMul(index, recordSize_, position)) return ERROR_FILE_CORRUPT;
  std::size_t done = 0;
  while (done < recordSize_) {
    const std::uint64_t at = position + done;
    const auto lcn = MapVcnToLcn(runs, at / clusterSize_);
    if (!lcn || *lcn >= clusterCount_) return ERROR_FILE_CORRUPT;
    const std::uint64_t within = at % clusterSize_;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(clusterSize_ - within, recordSize_ - done));
    const ResultCode code =
        device_->ReadAt(volumeOffset_ + *lcn * clusterSize_ + within, MutableByteSpan(buffer).subspan(done, piece));
    if (code != ERROR_SUCCESS) return code;
    done += piece;
  }
  return FixUpRecord(buffer) == InvalidCause::kNone ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

ResultCode CNTFSDrive::ReadFirstMftRecord(std::uint64_t mftCluster, CMFTRecord& record) {
  std::uint64_t offset = 0;
  if (mftCluster >= clusterCount_ || !CheckedAdd(volumeOffset_, mftCluster * clusterSize_, offset)) {
    return ERROR_FILE_CORRUPT;
  }
  ResultCode code = device_->ReadAt(offset, recordBuffer_);
  if (code != ERROR_SUCCESS) return code;
  mountCause_ = FixUpRecord(recordBuffer_);
  if (mountCause_ != InvalidCause::kNone) return ERROR_INVALID_PARAMETER;
  code = PrepareRecord(record);
  if (code != ERROR_SUCCESS) {
    mountCause_ = InvalidCause::kBadGeometry;
    return code;
  }
  code = record.Parse(recordBuffer_, DataMode::kDescribe);
  if (code != ERROR_SUCCESS) mountCause_ = InvalidCause::kNotARecord;
  return code;
}

ResultCode CNTFSDrive::ReadMasterTable(std::uint64_t mftCluster) {
  if (!mounted_) return ERROR_INVALID_ACCESS;
  mountCause_ = InvalidCause::kNone;
  CMFTRecord record;
  ResultCode code = ReadFirstMftRecord(mftCluster, record);
  if (code != ERROR_SUCCESS) return code;
  if (!NameStartsWithMft(record.FileNameUnits())) return ERROR_BAD_DEVICE;

  // The MFT's own extension records are found through the runs known so far.
  DataStream stream;
  const RecordFetcher fetchFromDevice = [&](std::uint64_t index, std::vector<std::byte>& buffer) {
    std::vector<DataRun> knownRuns;
    StreamReader::JoinRuns(stream, knownRuns);
    return ReadMftRecordFromDevice(knownRuns, index, buffer);
  };
  code = CollectStream(record, 0, {}, DeviceAccess::kReadDevice, fetchFromDevice, stream);
  if (code != ERROR_SUCCESS) return code;
  const std::uint64_t size = stream.Size();
  if (size / clusterSize_ > clusterCount_) return ERROR_FILE_CORRUPT;
  // Whole clusters, so that every read of the table can land in place.
  LargeBuffer table;
  if (!table.Allocate((size / clusterSize_ + 1) * clusterSize_)) return ERROR_NOT_ENOUGH_MEMORY;
  StreamReader reader(Geometry());
  code = reader.ReadInto(stream, MutableByteSpan(table.Data(), table.Size()));
  if (code != ERROR_SUCCESS) return code;
  mftData_ = std::move(table);
  mftLength_ = size;
  FixUpRecords();
  return ERROR_SUCCESS;
}

// Done once per mount, so that entry operations read records where they lie.
void CNTFSDrive::FixUpRecords() {
  recordCauses_.assign(EntryCount(), InvalidCause::kNone);
  for (std::uint64_t index = 0; index < recordCauses_.size(); ++index) {
    recordCauses_[index] = FixUpRecord(MutableByteSpan(mftData_.Data() + index * recordSize_, recordSize_));
  }
}

ResultCode CNTFSDrive::ReadAttributeList(const CMFTRecord& base, DeviceAccess access,
                                         std::vector<std::byte>& list) const {
  const DataStream& stream = *base.AttributeList();
  const DataExtent* first = stream.FirstExtent();
  if (first != nullptr && first->resident) {
    list = first->residentValue;
    return ERROR_SUCCESS;
  }
  if (access == DeviceAccess::kTableOnly) return ERROR_SUCCESS;
  if (stream.Size() > kMaxAttributeListSize) return ERROR_FILE_CORRUPT;
  StreamReader reader(Geometry());
  return reader.Read(stream, [&list](ByteSpan chunk) { return AppendTo(list, chunk); });
}

ResultCode CNTFSDrive::VisitExtensions(const CMFTRecord& base, std::uint64_t index, std::uint32_t type, ByteSpan name,
                                       DeviceAccess access, const RecordFetcher& fetch,
                                       const std::function<void(const CMFTRecord&)>& visit) const {
  if (!base.AttributeList()) return ERROR_SUCCESS;
  std::vector<std::byte> list;
  const ResultCode code = ReadAttributeList(base, access, list);
  if (code != ERROR_SUCCESS) return code;
  std::vector<std::uint64_t> visited{index};
  std::vector<std::byte> buffer;
  for (const AttributeListEntry& entry : ParseAttributeList(list)) {
    const std::uint64_t number = EntryNumber(entry.recordReference);
    if (entry.type != type || !std::ranges::equal(entry.name, name) ||
        std::ranges::find(visited, number) != visited.end()) {
      continue;
    }
    visited.push_back(number);
    // An extension record that was reused for another file no longer names
    // this base; it is left out (a gap in a stream then shows as damage).
    CMFTRecord extension;
    if (fetch(number, buffer) != ERROR_SUCCESS || PrepareRecord(extension) != ERROR_SUCCESS ||
        extension.Parse(buffer, DataMode::kDescribe) != ERROR_SUCCESS || EntryNumber(extension.BaseRecord()) != index) {
      continue;
    }
    visit(extension);
  }
  return ERROR_SUCCESS;
}

ResultCode CNTFSDrive::CollectStream(const CMFTRecord& base, std::uint64_t index, ByteSpan name, DeviceAccess access,
                                     const RecordFetcher& fetch, DataStream& stream) const {
  stream = DataStream{};
  stream.name.assign(name.begin(), name.end());
  if (const DataStream* own = base.FindStream(name)) stream.extents = own->extents;
  return VisitExtensions(base, index, layout::attribute_type::kData, name, access, fetch,
                         [&stream, name](const CMFTRecord& extension) {
                           if (const DataStream* part = extension.FindStream(name)) {
                             stream.extents.insert(stream.extents.end(), part->extents.begin(), part->extents.end());
                           }
                         });
}

ResultCode CNTFSDrive::CheckEntry(std::uint64_t index) const {
  if (!mounted_) return ERROR_INVALID_ACCESS;
  std::uint64_t end = 0;
  if (!CheckedAdd(index, 1, end) || !CheckedMul(end, recordSize_, end) || end > mftLength_) {
    return ERROR_NO_MORE_FILES;
  }
  return ERROR_SUCCESS;
}

ResultCode CNTFSDrive::PeekEntry(std::uint64_t index, bool& inUse) const {
  ByteSpan record;
  const ResultCode code = RecordAt(index, record);
  if (code != ERROR_SUCCESS) return code;
  const auto header = ParseRecordHeader(record);
  if (!header) return ERROR_INVALID_PARAMETER;
  inUse = header->InUse();
  return ERROR_SUCCESS;
}

ResultCode CNTFSDrive::RecordAt(std::uint64_t index, ByteSpan& record) const {
  const ResultCode code = CheckEntry(index);
  if (code != ERROR_SUCCESS) return code;
  if (recordCauses_[index] != InvalidCause::kNone) return ERROR_INVALID_PARAMETER;
  record = ByteSpan(mftData_.Data() + index * recordSize_, recordSize_);
  return ERROR_SUCCESS;
}

InvalidCause CNTFSDrive::EntryCause(std::uint64_t index) const {
  if (CheckEntry(index) != ERROR_SUCCESS) return InvalidCause::kNone;
  return recordCauses_[index];
}

CNTFSDrive::RecordFetcher CNTFSDrive::FetchFromTable() const {
  return [this](std::uint64_t number, std::vector<std::byte>& buffer) { return LoadRecord(number, buffer); };
}

ResultCode CNTFSDrive::LoadRecord(std::uint64_t index, std::vector<std::byte>& buffer) const {
  ByteSpan record;
  const ResultCode code = RecordAt(index, record);
  if (code == ERROR_SUCCESS) buffer.assign(record.begin(), record.end());
  return code;
}

ResultCode CNTFSDrive::ParseEntry(std::uint64_t index, DataMode mode, CMFTRecord& record) {
  ByteSpan bytes;
  ResultCode code = RecordAt(index, bytes);
  if (code == ERROR_SUCCESS) code = PrepareRecord(record);
  if (code != ERROR_SUCCESS) return code;
  return record.Parse(bytes, mode);
}

ResultCode CNTFSDrive::GetEntryInfo(std::uint64_t index, ENTRYINFO& info) {
  CMFTRecord record;
  const ResultCode code = ParseEntry(index, DataMode::kSizesOnly, record);
  if (code != ERROR_SUCCESS) return code;
  // The size comes from the stream's first extent, which may lie in an extension record.
  const DataStream* unnamed = record.UnnamedStream();
  std::uint64_t dataSize = unnamed != nullptr && unnamed->FirstExtent() != nullptr ? unnamed->Size() : 0;
  std::uint16_t dataFlags = unnamed != nullptr ? unnamed->Flags() : 0;
  if (dataSize == 0 && record.AttributeList()) {
    DataStream data;
    CollectStream(record, index, {}, DeviceAccess::kTableOnly, FetchFromTable(), data);
    dataSize = data.Size();
    dataFlags = data.Flags();
  }
  // A file with many attributes can have its names in extension records.
  VisitExtensions(record, index, layout::attribute_type::kFileName, {}, DeviceAccess::kTableOnly, FetchFromTable(),
                  [&record](const CMFTRecord& extension) { record.TakeFileNameFrom(extension); });

  const StandardInformation& standard = record.StandardInfo();
  const FileNameAttribute fileName = record.FileName().value_or(FileNameAttribute{});
  info = ENTRYINFO{};
  info.FileName = Utf16LeToUtf8(fileName.Name());
  info.CreationTime = standard.creationTime;
  info.ModificationTime = standard.modificationTime;
  info.MftChangeTime = standard.mftChangeTime;
  info.AccessTime = standard.accessTime;
  info.Attributes = fileName.flags;
  info.Clusters = std::max<std::uint64_t>(1, fileName.allocatedSize / clusterSize_);
  info.Deleted = record.InUse() ? 0 : 1;
  info.DataSize = dataSize;
  info.DataFlags = dataFlags;
  info.ParentReference = fileName.parentReference;
  info.SequenceNumber = record.SequenceNumber();
  info.RecordFlags = record.Flags();
  return ERROR_SUCCESS;
}

ResultCode CNTFSDrive::OpenStream(std::uint64_t index, std::string_view name, DataStream& stream) {
  CMFTRecord record;
  const ResultCode code = ParseEntry(index, DataMode::kDescribe, record);
  if (code != ERROR_SUCCESS) return code;
  ByteSpan utf16Name;
  if (!name.empty()) {
    const auto match = std::ranges::find_if(
        record.Streams(), [name](const DataStream& s) { return !s.name.empty() && Utf16LeToUtf8(s.name) == name; });
    if (match == record.Streams().end()) return ERROR_FILE_NOT_FOUND;
    utf16Name = match->name;
  }
  return CollectStream(record, index, utf16Name, DeviceAccess::kReadDevice, FetchFromTable(), stream);
}

ResultCode CNTFSDrive::ReadEntryStream(std::uint64_t index, std::string_view name, const DataSink& sink) {
  DataStream stream;
  const ResultCode code = OpenStream(index, name, stream);
  if (code != ERROR_SUCCESS) return code;
  StreamReader reader(Geometry());
  return reader.Read(stream, sink);
}

ResultCode CNTFSDrive::ReadEntryData(std::uint64_t index, const DataSink& sink) {
  return ReadEntryStream(index, {}, sink);
}

ResultCode CNTFSDrive::ReadEntryData(std::uint64_t index, const DataSink& sink, ReadSummary& summary) {
  DataStream stream;
  const ResultCode code = OpenStream(index, {}, stream);
  if (code != ERROR_SUCCESS) return code;
  StreamReader reader(Geometry(), UnreadableSectors::kZeroFill);
  const ResultCode readCode = reader.Read(stream, sink);
  summary = reader.Summary();
  return readCode;
}

ResultCode CNTFSDrive::ReadEntryData(std::uint64_t index, std::vector<std::byte>& data) {
  data.clear();
  DataStream stream;
  ResultCode code = OpenStream(index, {}, stream);
  if (code != ERROR_SUCCESS) return code;
  if (stream.Size() > kMaxWholeBufferBytes) return ERROR_FILE_TOO_LARGE;
  try {
    data.reserve(static_cast<std::size_t>(std::min(stream.Size(), kMaxReserve)));
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  StreamReader reader(Geometry());
  code = reader.Read(stream, [&data](ByteSpan chunk) { return AppendTo(data, chunk); });
  if (code != ERROR_SUCCESS) data.clear();
  return code;
}

ResultCode CNTFSDrive::ListEntryStreams(std::uint64_t index, std::vector<StreamInfo>& streams) {
  CMFTRecord record;
  const ResultCode code = ParseEntry(index, DataMode::kSizesOnly, record);
  if (code != ERROR_SUCCESS) return code;
  streams.clear();
  for (const DataStream& stream : record.Streams()) {
    streams.push_back(StreamInfo{Utf16LeToUtf8(stream.name), stream.Size()});
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

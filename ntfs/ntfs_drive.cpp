/*
 * Mounts an NTFS volume from a raw device and answers questions about its MFT entries. Mount works
 * out the volume's byte offset and reads the boot sector, falling back to the backup copy at the
 * volume's end. It then calls ReadMasterTable, which reads the MFT's own record (or its $MFTMirr
 * copy), decodes the MFT's runs and resets records_, the reader that serves entries on demand.
 * Entry operations go through ParseRecord, then CollectStream and VisitExtensions, which follow
 * the attribute list into extension records. StreamReader then reads the data using the geometry
 * from the last Mount.
 */
#include "ntfs/ntfs_drive.h"

#include <algorithm>
#include <new>

#include "ntfs/attribute_list.h"
#include "ntfs/boot_sector.h"
#include "ntfs/record_fixup.h"
#include "ntfs/record_header.h"
#include "ntfs/stream_reader.h"
#include "platform/resilient_read.h"
#include "platform/utf16.h"

namespace velmora {

namespace {

// Attribute lists are small (a few KiB); a larger one is damage.
constexpr std::uint64_t kMaxAttributeListSize = 4U << 20;
// $MFTMirr holds copies of the MFT's first four records ($MFT to $Volume).
constexpr std::uint32_t kMirroredRecords = 4;
// The whole-buffer read reserves at most this much ahead of the data.
constexpr std::uint64_t kMaxReserve = 256U << 20;

// Keeps only the kEntryNumberMask part of a file reference, dropping the sequence number, so a
// reference compares equal to a plain record index. The visited list and the base-record check in
// VisitExtensions rely on this.
std::uint64_t EntryNumber(std::uint64_t reference) { return reference & ntfs_layout::kEntryNumberMask; }

// Used as a DataSink body: an allocation failure becomes ERROR_NOT_ENOUGH_MEMORY, so the reader
// stops with a code instead of an exception crossing it.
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

// Clearing mounted_ makes every entry operation answer ERROR_INVALID_ACCESS until Mount succeeds
// on the new device.
void CNTFSDrive::AttachDevice(RawDevice* device) {
  device_ = device;
  mounted_ = false;
}

// Only stores the values; volumeOffset_ is derived from them in Mount, so a change takes effect at
// the next Mount.
void CNTFSDrive::SetVolumeStart(std::uint64_t startSector, std::uint32_t sectorSize,
                                std::optional<std::uint64_t> sectorCount) {
  startSector_ = startSector;
  sectorSize_ = sectorSize;
  sectorCount_ = sectorCount;
}

// Built from the fields the last Mount filled; StreamReader takes this snapshot, so it must be
// asked for after mounting.
VolumeGeometry CNTFSDrive::Geometry() const {
  return VolumeGeometry{device_, volumeOffset_, clusterSize_, clusterCount_, runPause_, bytesPerSector_};
}

ResultCode CNTFSDrive::PrepareRecord(CMFTRecord& record) const {
  return record.SetGeometry(recordSize_, clusterSize_);
}

// Order matters: geometry from the boot sector must be stored before ReadMasterTable, whose reads
// use clusterSize_ and recordSize_.
ResultCode CNTFSDrive::Mount() {
  if (device_ == nullptr) return ERROR_INVALID_HANDLE;
  // What an earlier mount knew is of no use once a mount begins.
  mounted_ = false;
  mountCause_ = InvalidCause::kNone;
  usedBackupBootSector_ = false;
  usedMftMirror_ = false;
  records_.Reset(nullptr, MftPlacement{});
  // The volume's byte offset is startSector_ * sectorSize_, for example 2048 * 512 = 1048576. On
  // overflow, Mount fails before any read.
  if (!CheckedMul(startSector_, sectorSize_, volumeOffset_)) return ERROR_ARITHMETIC_OVERFLOW;
  BootSector boot;
  ResultCode code = ReadBootSector(boot);
  if (code != ERROR_SUCCESS) return code;
  clusterSize_ = boot.clusterSize;
  bytesPerSector_ = boot.bytesPerSector;
  clusterCount_ = boot.clusterCount;
  recordSize_ = boot.recordSize;
  mftMirrorCluster_ = boot.mftMirrorCluster;
  // Set before ReadMasterTable, which refuses to run while unmounted, and cleared again if that
  // fails.
  mounted_ = true;
  code = ReadMasterTable(boot.mftCluster);
  if (code != ERROR_SUCCESS) mounted_ = false;
  return code;
}

ResultCode CNTFSDrive::ReadBootSector(BootSector& boot) {
  std::vector<std::byte> sector(ntfs_layout::boot_sector::kSize);
  ResultCode code = ERROR_SUCCESS;
  // A nonzero answer from ReadResilient is returned at once with no backup attempt. An unreadable
  // piece only records its code, which leads on to the backup.
  const ResultCode gone = ReadResilient(*device_, volumeOffset_, sector, sector.size(),
                                        [&code](const UnreadablePiece& piece) { code = piece.code; });
  if (gone != ERROR_SUCCESS) return gone;
  if (code == ERROR_SUCCESS) code = ParseBootSector(sector, boot);
  if (code == ERROR_SUCCESS) return code;
  // Only a geometry complaint (ERROR_INVALID_PARAMETER) from the primary sector becomes
  // kBadGeometry. It is reported only if the backup fails too.
  const InvalidCause cause = code == ERROR_INVALID_PARAMETER ? InvalidCause::kBadGeometry : InvalidCause::kNone;
  if (ReadBackupBootSector(boot) == ERROR_SUCCESS) {
    usedBackupBootSector_ = true;
    return ERROR_SUCCESS;
  }
  mountCause_ = cause;
  return code;
}

// NTFS keeps a copy of the boot sector in the volume's last sector, of the
// volume's own sector size; the copy's sector count places it there.
ResultCode CNTFSDrive::ReadBackupBootSector(BootSector& boot) {
  // The volume's end is volumeOffset_ + sectorCount_ * sectorSize_ when a length was given, or
  // else the device's size.
  std::uint64_t end = 0;
  if (sectorCount_) {
    if (!CheckedMul(*sectorCount_, sectorSize_, end) || !CheckedAdd(end, volumeOffset_, end)) return ERROR_INVALID_DRIVE;
  } else {
    end = device_->Size();
  }
  std::vector<std::byte> sector(ntfs_layout::boot_sector::kSize);
  // The backup lies in the last sector of the volume's own sector size, which is not yet known, so
  // each power of two from 512 to 4096 is tried.
  for (std::uint32_t bytesPerSector = 512; bytesPerSector <= 4096; bytesPerSector *= 2) {
    // A volume shorter than two such sectors cannot hold both copies; this check also keeps end -
    // bytesPerSector from wrapping.
    if (end < volumeOffset_ + 2 * std::uint64_t{bytesPerSector}) break;
    const std::uint64_t offset = end - bytesPerSector;
    BootSector backup;
    if (ReadResilient(*device_, offset, sector, sector.size(), {}) != ERROR_SUCCESS ||
        ParseBootSector(sector, backup) != ERROR_SUCCESS || backup.bytesPerSector != bytesPerSector) {
      continue;
    }
    std::uint64_t counted = 0;
    // The sectors the copy counts must end at or just before it, less than one cluster away. For
    // example, totalSectors 999999 with 512-byte sectors and offset 0 gives counted 511999488,
    // exactly the backup's offset, so it passes.
    if (!CheckedMul(backup.totalSectors, bytesPerSector, counted) || !CheckedAdd(counted, volumeOffset_, counted) ||
        offset < counted || offset - counted >= backup.clusterSize) {
      continue;
    }
    boot = backup;
    return ERROR_SUCCESS;
  }
  return ERROR_INVALID_DRIVE;
}

// Maps the record's byte position index * recordSize_ through the runs one cluster at a time. With
// 1024-byte records and 4096-byte clusters, index 5 is at 5120: VCN 1, 1024 bytes in, a single
// 1024-byte piece. A record larger than a cluster takes several pieces.
ResultCode CNTFSDrive::ReadMftRecordFromDevice(const RunMap& runs, std::uint64_t index,
                                               std::vector<std::byte>& buffer) const {
  buffer.resize(recordSize_);
  std::uint64_t position = 0;
  if (!CheckedMul(index, recordSize_, position)) return ERROR_FILE_CORRUPT;
  std::size_t done = 0;
  while (done < recordSize_) {
    const std::uint64_t at = position + done;
    const VcnPlace place = runs.Find(at / clusterSize_);
    // A VCN that is not stored on disk (unmapped or sparse) cannot hold an MFT record.
    if (place.kind != VcnPlace::Kind::kStored) return ERROR_FILE_CORRUPT;
    const std::uint64_t within = at % clusterSize_;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(clusterSize_ - within, recordSize_ - done));
    ResultCode code = ERROR_SUCCESS;
    const ResultCode gone = ReadResilient(*device_, volumeOffset_ + place.lcn * clusterSize_ + within,
                                          MutableByteSpan(buffer).subspan(done, piece), piece,
                                          [&code](const UnreadablePiece& unread) { code = unread.code; });
    if (gone != ERROR_SUCCESS) return gone;
    if (code != ERROR_SUCCESS) return code;
    done += piece;
  }
  // The update sequence must check out over the whole record. Any fixup failure becomes
  // ERROR_INVALID_PARAMETER.
  return FixUpRecord(buffer) == InvalidCause::kNone ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

// The cluster is bounds-checked against the volume before its byte offset is formed.
ResultCode CNTFSDrive::ReadRecordsAt(std::uint64_t cluster, std::uint32_t count, std::vector<std::byte>& raw) const {
  std::uint64_t offset = 0;
  if (!ClustersOnVolume(cluster, 1, clusterCount_) || !CheckedAdd(volumeOffset_, cluster * clusterSize_, offset)) {
    return ERROR_FILE_CORRUPT;
  }
  // Zero-filled first, so pieces that cannot be read stay zeros.
  raw.assign(std::size_t{recordSize_} * count, std::byte{0});
  ResultCode first = ERROR_SUCCESS;
  // Only an unreadable piece at the starting offset (the first record) sets the answer. Later
  // records, such as the mirror's other three, may be left as zeros.
  const ResultCode code = ReadResilient(*device_, offset, raw, recordSize_, [&](const UnreadablePiece& piece) {
    if (piece.offset == offset) first = piece.code;
  });
  return code != ERROR_SUCCESS ? code : first;
}

// Takes raw by value and trims it to one record, because the mirror's buffer holds four records
// and the caller keeps it whole.
ResultCode CNTFSDrive::TakeMftRecord(std::vector<std::byte> raw, DataStream& stream) {
  raw.resize(recordSize_);
  mountCause_ = FixUpRecord(raw);
  // The MFT's own record is always in use: zeros there are damage.
  if (mountCause_ == InvalidCause::kEmpty) mountCause_ = InvalidCause::kNotARecord;
  if (mountCause_ != InvalidCause::kNone) return ERROR_INVALID_PARAMETER;
  CMFTRecord record;
  ResultCode code = PrepareRecord(record);
  if (code != ERROR_SUCCESS) {
    mountCause_ = InvalidCause::kBadGeometry;
    return code;
  }
  code = record.Parse(raw, DataMode::kDescribe);
  if (code != ERROR_SUCCESS) {
    mountCause_ = InvalidCause::kNotARecord;
    return code;
  }
  // The MFT's own extension records are found through the runs known so far.
  const RecordFetcher fetchFromDevice = [&](std::uint64_t index, std::vector<std::byte>& buffer) {
    RunMap knownRuns;
    RunMap::Decode(stream, clusterCount_, knownRuns);
    return ReadMftRecordFromDevice(knownRuns, index, buffer);
  };
  // Index 0 is the MFT's own entry, so only extension records whose base is entry 0 are accepted.
  code = CollectStream(record, 0, {}, fetchFromDevice, stream);
  if (code != ERROR_SUCCESS) return code;
  // A grown MFT keeps its name in an extension record.
  if (!record.HasFileName()) {
    VisitExtensions(record, 0, ntfs_layout::attribute_type::kFileName, {}, fetchFromDevice,
                    [&record](const CMFTRecord& extension) { record.TakeFileNameFrom(extension); });
  }
  // A record that parses but does not name the MFT answers ERROR_BAD_DEVICE; mountCause_ then
  // stays kNone.
  return record.NamesTheMft() ? ERROR_SUCCESS : ERROR_BAD_DEVICE;
}

ResultCode CNTFSDrive::LoadMftRecord(std::uint64_t cluster, DataStream& stream) {
  std::vector<std::byte> raw;
  const ResultCode code = ReadRecordsAt(cluster, 1, raw);
  if (code != ERROR_SUCCESS) return code;
  return TakeMftRecord(std::move(raw), stream);
}

ResultCode CNTFSDrive::ReadMasterTable(std::uint64_t mftCluster) {
  if (!mounted_) return ERROR_INVALID_ACCESS;
  mountCause_ = InvalidCause::kNone;
  DataStream stream;
  std::vector<std::byte> mirror;
  ResultCode code = LoadMftRecord(mftCluster, stream);
  // The mirror is tried only when the device is still there. Its cause is saved so that, if the
  // mirror also fails, MountCause reports the primary record's fault.
  if (code != ERROR_SUCCESS && !IsDeviceGone(code)) {
    const InvalidCause cause = mountCause_;
    DataStream copy;
    // Passes a copy of mirror, because the whole four-record buffer is needed again below.
    if (ReadRecordsAt(mftMirrorCluster_, kMirroredRecords, mirror) == ERROR_SUCCESS &&
        TakeMftRecord(mirror, copy) == ERROR_SUCCESS) {
      stream = std::move(copy);
      usedMftMirror_ = true;
      code = ERROR_SUCCESS;
    } else {
      mountCause_ = cause;
    }
  }
  if (code != ERROR_SUCCESS) return code;
  MftPlacement placement;
  code = RunMap::Decode(stream, clusterCount_, placement.runs);
  if (code != ERROR_SUCCESS) return code;
  const DataExtent* first = stream.FirstExtent();
  placement.volumeOffset = volumeOffset_;
  placement.clusterSize = clusterSize_;
  placement.recordSize = recordSize_;
  placement.realSize = stream.Size();
  placement.initializedSize = first != nullptr ? first->initializedSize : 0;
  // Rejects an MFT larger than the volume. With 4096-byte clusters and 1000 clusters, any realSize
  // of 4100096 bytes or more fails.
  if (placement.realSize / clusterSize_ > clusterCount_) return ERROR_FILE_CORRUPT;
  records_.Reset(device_, std::move(placement));
  // The mirror's copies stand in for the damaged first records.
  for (std::uint32_t index = 0; usedMftMirror_ && index < kMirroredRecords; ++index) {
    const auto at = mirror.begin() + static_cast<std::ptrdiff_t>(index) * recordSize_;
    records_.Substitute(index, std::vector<std::byte>(at, at + recordSize_));
  }
  return ERROR_SUCCESS;
}

// Precondition: base.AttributeList() is non-null, which VisitExtensions checks first. The list is
// appended to, so callers pass an empty vector.
ResultCode CNTFSDrive::ReadAttributeList(const CMFTRecord& base, std::vector<std::byte>& list) const {
  const DataStream& stream = *base.AttributeList();
  const DataExtent* first = stream.FirstExtent();
  if (first != nullptr && first->resident) {
    list = first->residentValue;
    return ERROR_SUCCESS;
  }
  // Only a non-resident list is size-limited, because a resident value is bounded by the record.
  if (stream.Size() > kMaxAttributeListSize) return ERROR_FILE_CORRUPT;
  StreamReader reader(Geometry());
  return reader.Read(stream, [&list](ByteSpan chunk) { return AppendTo(list, chunk); });
}

ResultCode CNTFSDrive::VisitExtensions(const CMFTRecord& base, std::uint64_t index, std::uint32_t type, ByteSpan name,
                                       const RecordFetcher& fetch,
                                       const std::function<void(const CMFTRecord&)>& visit) const {
  if (!base.AttributeList() || !fetch) return ERROR_SUCCESS;
  std::vector<std::byte> list;
  const ResultCode code = ReadAttributeList(base, list);
  if (code != ERROR_SUCCESS) return code;
  // Seeded with the base's own index, so a list entry pointing back at the base is skipped. An
  // extension record is visited once even if the list names it for several pieces.
  std::vector<std::uint64_t> visited{index};
  std::vector<std::byte> buffer;
  // Entries are visited in list order, so extents are appended in that order.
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
    // A record that cannot be fetched or parsed is skipped silently, so this still answers
    // ERROR_SUCCESS with fewer visits.
    if (fetch(number, buffer) != ERROR_SUCCESS || PrepareRecord(extension) != ERROR_SUCCESS ||
        extension.Parse(buffer, DataMode::kDescribe) != ERROR_SUCCESS || EntryNumber(extension.BaseRecord()) != index) {
      continue;
    }
    visit(extension);
  }
  return ERROR_SUCCESS;
}

ResultCode CNTFSDrive::CollectStream(const CMFTRecord& base, std::uint64_t index, ByteSpan name,
                                     const RecordFetcher& fetch, DataStream& stream) const {
  // Resets stream so nothing from an earlier use leaks in. The base record's extents go first, and
  // each extension record's extents follow.
  stream = DataStream{};
  stream.name.assign(name.begin(), name.end());
  if (const DataStream* own = base.FindStream(name)) stream.extents = own->extents;
  return VisitExtensions(base, index, ntfs_layout::attribute_type::kData, name, fetch,
                         [&stream, name](const CMFTRecord& extension) {
                           if (const DataStream* part = extension.FindStream(name)) {
                             stream.extents.insert(stream.extents.end(), part->extents.begin(), part->extents.end());
                           }
                         });
}

// Needs only the header, so a record torn after its first sector still gives an answer here.
ResultCode CNTFSDrive::PeekEntry(std::uint64_t index, bool& inUse) const {
  ByteSpan record;
  std::size_t checkedBytes = 0;
  const ResultCode code = RecordInPart(index, record, checkedBytes);
  if (code != ERROR_SUCCESS) return code;
  const auto header = ParseRecordHeader(record);
  if (!header) return ERROR_INVALID_PARAMETER;
  inUse = header->InUse();
  return ERROR_SUCCESS;
}

ResultCode CNTFSDrive::RecordAt(std::uint64_t index, ByteSpan& record) const {
  if (!mounted_) return ERROR_INVALID_ACCESS;
  InvalidCause cause = InvalidCause::kNone;
  // The cause is dropped here; EntryCause reads the record again to obtain it.
  return records_.Read(index, record, cause);
}

ResultCode CNTFSDrive::RecordInPart(std::uint64_t index, ByteSpan& record, std::size_t& checkedBytes) const {
  if (!mounted_) return ERROR_INVALID_ACCESS;
  InvalidCause cause = InvalidCause::kNone;
  return records_.ReadInPart(index, record, checkedBytes, cause);
}

// The cause is reported only when the read answered ERROR_INVALID_PARAMETER. For an address
// outside the MFT the answer is always kNotARecord.
InvalidCause CNTFSDrive::EntryCause(RecordAddress address) const {
  if (!mounted_) return InvalidCause::kNone;
  if (!address.InMft()) return InvalidCause::kNotARecord;
  ByteSpan record;
  InvalidCause cause = InvalidCause::kNone;
  return records_.Read(address.Entry(), record, cause) == ERROR_INVALID_PARAMETER ? cause : InvalidCause::kNone;
}

// An empty fetcher makes VisitExtensions return at once, which is how records outside the MFT
// avoid following their attribute list. The fetcher captures this and must not outlive the drive.
CNTFSDrive::RecordFetcher CNTFSDrive::ExtensionsOf(RecordAddress address) const {
  if (!address.InMft()) return {};
  return [this](std::uint64_t number, std::vector<std::byte>& buffer) { return LoadRecord(number, buffer); };
}

// Copies the bytes out, because RecordAt's span is valid only until the next record is read, and
// VisitExtensions fetches several records while parsing each one.
ResultCode CNTFSDrive::LoadRecord(std::uint64_t index, std::vector<std::byte>& buffer) const {
  ByteSpan record;
  const ResultCode code = RecordAt(index, record);
  if (code == ERROR_SUCCESS) buffer.assign(record.begin(), record.end());
  return code;
}

ResultCode CNTFSDrive::LoadRecordOutsideMft(std::uint64_t recordOffset, std::vector<std::byte>& bytes) const {
  if (!mounted_) return ERROR_INVALID_ACCESS;
  std::uint64_t offset = 0;
  if (!CheckedAdd(volumeOffset_, recordOffset, offset)) return ERROR_INVALID_PARAMETER;
  bytes.resize(recordSize_);
  // A single plain read with no resilient retry; any read error is returned as is.
  const ResultCode read = device_->ReadAt(offset, bytes);
  if (read != ERROR_SUCCESS) return read;
  // The record may have been overwritten since it was found.
  return FixUpRecord(bytes) == InvalidCause::kNone ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

// For an MFT entry, checkedBytes limits parsing to the leading sectors that checked out. A record
// outside the MFT was fixed up whole, so all of its bytes count.
ResultCode CNTFSDrive::ParseRecord(RecordAddress address, DataMode mode, CMFTRecord& record) const {
  ByteSpan bytes;
  std::size_t checkedBytes = 0;
  std::vector<std::byte> outside;
  ResultCode code = ERROR_SUCCESS;
  if (address.InMft()) {
    code = RecordInPart(address.Entry(), bytes, checkedBytes);
  } else {
    code = LoadRecordOutsideMft(address.Offset(), outside);
    bytes = outside;
    checkedBytes = outside.size();
  }
  if (code == ERROR_SUCCESS) code = PrepareRecord(record);
  if (code != ERROR_SUCCESS) return code;
  return record.Parse(bytes, mode, checkedBytes);
}

ResultCode CNTFSDrive::GetEntryInfo(RecordAddress address, ENTRYINFO& info) {
  CMFTRecord record;
  const ResultCode code = ParseRecord(address, DataMode::kSizesOnly, record);
  if (code != ERROR_SUCCESS) return code;
  // For a record outside the MFT, the empty fetcher means the index passed is never used to follow
  // extensions.
  Summarize(record, address.Entry(), ExtensionsOf(address), info);
  return ERROR_SUCCESS;
}

void CNTFSDrive::Summarize(CMFTRecord& record, std::uint64_t index, const RecordFetcher& fetch,
                           ENTRYINFO& info) const {
  // The size comes from the stream's first extent, which may lie in an extension record.
  const DataStream* unnamed = record.UnnamedStream();
  DataStream data;
  // Extensions are collected only when the base gives no usable size: no unnamed stream, or size
  // 0, with an attribute list and a fetcher. The local data must outlive the pointer, which it
  // does until FillEntryInfo returns.
  if ((unnamed == nullptr || unnamed->Size() == 0) && record.AttributeList() && fetch) {
    CollectStream(record, index, {}, fetch, data);
    unnamed = &data;
  }
  // A file with many attributes can have its names in extension records.
  VisitExtensions(record, index, ntfs_layout::attribute_type::kFileName, {}, fetch,
                  [&record](const CMFTRecord& extension) { record.TakeFileNameFrom(extension); });
  FillEntryInfo(record, unnamed, info);
}

void CNTFSDrive::FillEntryInfo(const CMFTRecord& record, const DataStream* unnamed, ENTRYINFO& info) const {
  const StandardInformation& standard = record.StandardInfo();
  // Without a $FILE_NAME, a default attribute gives an empty name and zero flags and parent.
  const FileNameAttribute fileName = record.FileName().value_or(FileNameAttribute{});
  info = ENTRYINFO{};
  info.FileName = Utf16LeToUtf8(fileName.Name());
  info.CreationTime = standard.creationTime;
  info.ModificationTime = standard.modificationTime;
  info.MftChangeTime = standard.mftChangeTime;
  info.AccessTime = standard.accessTime;
  info.Attributes = fileName.flags;
  // The unnamed stream's own allocated size: Windows leaves the one in
  // $FILE_NAME at 0 or stale.
  const DataExtent* first = unnamed != nullptr ? unnamed->FirstExtent() : nullptr;
  const std::uint64_t allocated = first != nullptr && !first->resident ? first->storedSize : 0;
  // Rounds the allocated bytes up to whole clusters, with at least one. For example, 10000 bytes
  // with 4096-byte clusters gives 2 + 1 = 3. A resident or missing stream has 0 allocated bytes,
  // giving 1.
  info.Clusters = std::max<std::uint64_t>(1, allocated / clusterSize_ + (allocated % clusterSize_ != 0 ? 1 : 0));
  info.Deleted = record.InUse() ? 0 : 1;
  info.DataSize = unnamed != nullptr ? unnamed->Size() : 0;
  info.DataFlags = unnamed != nullptr ? unnamed->Flags() : 0;
  info.ParentReference = fileName.parentReference;
  info.SequenceNumber = record.SequenceNumber();
  info.LogSequenceNumber = record.Header().logSequenceNumber;
  info.RecordFlags = record.Flags();
  info.BaseReference = record.BaseRecord();
  info.StandardFlags = standard.fileAttributes;
  info.RecordReadInPart = record.ReadInPart();
}

ResultCode CNTFSDrive::DescribeRecord(ByteSpan bytes, ENTRYINFO& info) const {
  if (!mounted_) return ERROR_INVALID_ACCESS;
  CMFTRecord record;
  ResultCode code = PrepareRecord(record);
  if (code == ERROR_SUCCESS) code = record.Parse(bytes, DataMode::kSizesOnly);
  if (code != ERROR_SUCCESS) return code;
  // Passes index 0 with no fetcher, so an in-memory record's attribute list is not followed.
  Summarize(record, 0, {}, info);
  return ERROR_SUCCESS;
}

ResultCode CNTFSDrive::OpenStream(RecordAddress address, std::string_view name, DataStream& stream) {
  CMFTRecord record;
  const ResultCode code = ParseRecord(address, DataMode::kDescribe, record);
  if (code != ERROR_SUCCESS) return code;
  ByteSpan utf16Name;
  // The UTF-8 name is matched after converting each stream's name. The record's own UTF-16 bytes
  // are then used, so CollectStream compares names byte for byte. An empty name selects the
  // unnamed stream.
  if (!name.empty()) {
    const auto match = std::ranges::find_if(
        record.Streams(), [name](const DataStream& s) { return !s.name.empty() && Utf16LeToUtf8(s.name) == name; });
    if (match == record.Streams().end()) return ERROR_FILE_NOT_FOUND;
    utf16Name = match->name;
  }
  const ResultCode collected = CollectStream(record, address.Entry(), utf16Name, ExtensionsOf(address), stream);
  // Where the attributes end in damage, a missing stream is lost, not empty:
  // in the record's sectors that did not check out, or in damage of another kind.
  if (collected == ERROR_SUCCESS && stream.extents.empty() && record.Damaged()) {
    return record.ReadInPart() ? ERROR_TORN_RECORD_DATA_LOST : ERROR_FILE_CORRUPT;
  }
  return collected;
}

ResultCode CNTFSDrive::ReadEntryStream(RecordAddress address, std::string_view name, const DataSink& sink) {
  DataStream stream;
  const ResultCode code = OpenStream(address, name, stream);
  if (code != ERROR_SUCCESS) return code;
  StreamReader reader(Geometry());
  return reader.Read(stream, sink);
}

ResultCode CNTFSDrive::ReadEntryData(RecordAddress address, const DataSink& sink) {
  return ReadEntryStream(address, {}, sink);
}

ResultCode CNTFSDrive::ReadEntryData(RecordAddress address, const DataSink& sink, ReadSummary& summary) {
  DataStream stream;
  const ResultCode code = OpenStream(address, {}, stream);
  if (code != ERROR_SUCCESS) return code;
  // Unreadable sectors reach the sink as zeros instead of stopping the read. The summary is copied
  // out even when the read fails.
  StreamReader reader(Geometry(), UnreadableSectors::kZeroFill);
  const ResultCode readCode = reader.Read(stream, sink);
  summary = reader.Summary();
  return readCode;
}

ResultCode CNTFSDrive::ReadEntryData(RecordAddress address, std::vector<std::byte>& data) {
  data.clear();
  DataStream stream;
  ResultCode code = OpenStream(address, {}, stream);
  if (code != ERROR_SUCCESS) return code;
  // kMaxWholeBufferBytes bounds the whole read. The reserve below is capped separately at
  // kMaxReserve, so a large claimed size does not allocate everything up front.
  if (stream.Size() > kMaxWholeBufferBytes) return ERROR_FILE_TOO_LARGE;
  try {
    data.reserve(static_cast<std::size_t>(std::min(stream.Size(), kMaxReserve)));
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  StreamReader reader(Geometry());
  code = reader.Read(stream, [&data](ByteSpan chunk) { return AppendTo(data, chunk); });
  // On failure the caller gets an empty vector, never a partial one.
  if (code != ERROR_SUCCESS) data.clear();
  return code;
}

ResultCode CNTFSDrive::EntryDataPlacement(RecordAddress address, StreamPlacement& placement) {
  // Reset first, so a failed open leaves an empty placement.
  placement = StreamPlacement{};
  DataStream stream;
  const ResultCode code = OpenStream(address, {}, stream);
  if (code != ERROR_SUCCESS) return code;
  return PlacementOf(stream, placement);
}

ResultCode CNTFSDrive::PlacementOf(const DataStream& stream, StreamPlacement& placement) const {
  placement.size = stream.Size();
  placement.flags = stream.Flags();
  const DataExtent* first = stream.FirstExtent();
  if (first != nullptr && first->resident) {
    placement.resident = true;
    placement.residentValue = first->residentValue;
    return ERROR_SUCCESS;
  }
  // The runs are decoded against clusterCount_, so a non-resident stream gets cluster-range checks
  // on top of its size and flags.
  return RunMap::Decode(stream, clusterCount_, placement.runs);
}

// Lists only the streams parsed from the record itself; the attribute list is not followed here.
// streams is cleared only after parsing succeeds, so on failure it keeps its old contents.
ResultCode CNTFSDrive::ListEntryStreams(RecordAddress address, std::vector<StreamInfo>& streams) {
  CMFTRecord record;
  const ResultCode code = ParseRecord(address, DataMode::kSizesOnly, record);
  if (code != ERROR_SUCCESS) return code;
  streams.clear();
  for (const DataStream& stream : record.Streams()) {
    streams.push_back(StreamInfo{Utf16LeToUtf8(stream.name), stream.Size()});
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

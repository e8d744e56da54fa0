#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ntfs/boot_sector.h"
#include "ntfs/data_stream.h"
#include "ntfs/entry_info.h"
#include "ntfs/invalid_cause.h"
#include "ntfs/mft_record.h"
#include "ntfs/mft_record_reader.h"
#include "ntfs/record_address.h"
#include "ntfs/run_map.h"
#include "ntfs/stream_placement.h"
#include "ntfs/volume_read.h"
#include "platform/raw_device.h"

namespace velmora {

// A named or unnamed data stream of an entry, as ListEntryStreams reports it.
struct StreamInfo {
  std::string name;  // UTF-8; empty for the unnamed stream (the file's contents)
  std::uint64_t size = 0;
};

// Reads one NTFS volume on a raw device: Mount reads the boot sector and the
// MFT's own record, which places the MFT; entries are then addressed by their
// index in the MFT and read from the device as they are asked for (a walk in
// entry order a window at a time), so memory does not grow with the MFT.
// Every failure is a result code. Not thread-safe: one thread at a time.
//
// An entry operation takes a RecordAddress: an entry of the MFT (an entry
// number is one), or a record that lies outside the MFT at a byte offset from
// the volume's start (left by an earlier file system). Such a record's
// attributes are its own: an attribute list is not followed.
//
// An entry operation answers, besides its own codes: ERROR_NO_MORE_FILES past
// the MFT's end; ERROR_INVALID_PARAMETER for a record that is none
// (EntryCause says why); for a record that could not be read, the device's
// code: ERROR_HANDLE_EOF where the device ends before the MFT does (an
// image cut short), a code IsDeviceGone knows once the device has gone away,
// any other for a record whose sectors cannot be read; ERROR_OPERATION_ABORTED
// once the flag given to SetMftReadAbort is set.
class CNTFSDrive {
 public:
  // The pause before each data run while reading; see VolumeGeometry.
  static constexpr std::chrono::microseconds kDefaultRunPause{1000};

  CNTFSDrive();
  virtual ~CNTFSDrive();
  CNTFSDrive(const CNTFSDrive&) = delete;
  CNTFSDrive& operator=(const CNTFSDrive&) = delete;

  // Stores the device (not owned) and unmounts.
  void AttachDevice(RawDevice* device);
  // The volume's first sector and, where the caller knows it (a partition's
  // length), its length in sectors; without one the volume runs to the end
  // of the device. The end is where the backup boot sector lies.
  void SetVolumeStart(std::uint64_t startSector, std::uint32_t sectorSize,
                      std::optional<std::uint64_t> sectorCount = std::nullopt);
  void SetRunPause(std::chrono::microseconds pause) { runPause_ = pause; }
  // A user's Abort (not owned; null for none): once set, reading the MFT
  // stops narrowing down a failing stretch and the entry asked for answers
  // ERROR_OPERATION_ABORTED.
  void SetMftReadAbort(const std::atomic<bool>* abortRequested) { records_.SetAbortFlag(abortRequested); }

  ResultCode Mount();
  ResultCode ReadMasterTable(std::uint64_t mftCluster);
  // Why the last Mount (or ReadMasterTable) answered ERROR_INVALID_PARAMETER:
  // bad boot-sector geometry, or an MFT first record that is no record or is
  // torn. kNone after any other answer.
  InvalidCause MountCause() const { return mountCause_; }
  // Whether the last Mount had to use the copies NTFS keeps: the backup boot
  // sector at the volume's end, and $MFTMirr for the MFT's first records.
  bool UsedBackupBootSector() const { return usedBackupBootSector_; }
  bool UsedMftMirror() const { return usedMftMirror_; }

  ResultCode GetEntryInfo(RecordAddress address, ENTRYINFO& info);
  // Whether an entry is a valid record (the codes of GetEntryInfo) and is in
  // use, read from its header alone: a cheap first look before GetEntryInfo.
  ResultCode PeekEntry(std::uint64_t index, bool& inUse) const;
  // Why a record answers ERROR_INVALID_PARAMETER: for an MFT entry, a
  // never-used, zero-filled record, no record there at all, or a torn
  // record; kNone for a valid record, one that cannot be read, and one
  // outside the MFT's end. For a record outside the MFT, kNotARecord: the
  // bytes there are no record of that file any more.
  InvalidCause EntryCause(RecordAddress address) const;
  // The unnamed data stream, whole, into `data` (replaced); ERROR_FILE_TOO_LARGE
  // past kMaxWholeBufferBytes, which only the streaming form reads.
  ResultCode ReadEntryData(RecordAddress address, std::vector<std::byte>& data);
  // The unnamed data stream, streamed to `sink` a chunk at a time.
  ResultCode ReadEntryData(RecordAddress address, const DataSink& sink);
  // The same for a file being recovered from a failing disk: sectors that
  // cannot be read are handed on as zeros and counted in `summary`.
  ResultCode ReadEntryData(RecordAddress address, const DataSink& sink, ReadSummary& summary);
  // Where the unnamed data stream lies: resident, or its runs through the
  // extension records too. ERROR_FILE_CORRUPT where the extents do not join
  // up, or where the attributes end in damage before any.
  ResultCode EntryDataPlacement(RecordAddress address, StreamPlacement& placement);
  // Every data stream of the record, the unnamed one included.
  ResultCode ListEntryStreams(RecordAddress address, std::vector<StreamInfo>& streams);
  // One stream by its UTF-8 name; the empty name is the unnamed stream.
  ResultCode ReadEntryStream(RecordAddress address, std::string_view name, const DataSink& sink);

  // The summary of a record found outside the MFT, held in memory with its
  // update sequence already applied, as GetEntryInfo gives it.
  ResultCode DescribeRecord(ByteSpan record, ENTRYINFO& info) const;
  // Where the MFT lies: its runs in VCN order and its sizes.
  const MftPlacement& MftLocation() const { return records_.Placement(); }

  bool IsMounted() const { return mounted_; }
  std::uint32_t ClusterSize() const { return clusterSize_; }
  std::uint32_t RecordSize() const { return recordSize_; }
  // Number of whole records in the MFT.
  std::uint64_t EntryCount() const { return records_.RecordCount(); }
  std::uint64_t VolumeOffset() const { return volumeOffset_; }
  std::uint64_t ClusterCount() const { return clusterCount_; }
  RawDevice* Device() const { return device_; }

 private:
  using DataMode = CMFTRecord::DataMode;

  // Fetches a record with its update sequence applied into `buffer`.
  using RecordFetcher = std::function<ResultCode(std::uint64_t index, std::vector<std::byte>& buffer)>;

  // The bytes of a valid record, valid until the next record is read.
  ResultCode RecordAt(std::uint64_t index, ByteSpan& record) const;
  // The same for a record that may be torn after its first sector, with the
  // length of its leading sectors that check out (MftRecordReader::ReadInPart).
  ResultCode RecordInPart(std::uint64_t index, ByteSpan& record, std::size_t& checkedBytes) const;
  ResultCode LoadRecord(std::uint64_t index, std::vector<std::byte>& buffer) const;
  ResultCode PrepareRecord(CMFTRecord& record) const;
  // Parses the record at `address`: kDescribe keeps every $DATA value and
  // run list, kSizesOnly (for a summary) only the sizes.
  ResultCode ParseRecord(RecordAddress address, DataMode mode, CMFTRecord& record) const;
  // A record outside the MFT, read from the device.
  ResultCode LoadRecordOutsideMft(std::uint64_t recordOffset, std::vector<std::byte>& bytes) const;
  // Where the extension records of the record at `address` come from: the
  // MFT; none for a record outside it.
  RecordFetcher ExtensionsOf(RecordAddress address) const;
  // Fills `info` from a parsed record, with what `fetch` gives of its
  // extension records.
  void Summarize(CMFTRecord& record, std::uint64_t index, const RecordFetcher& fetch, ENTRYINFO& info) const;
  VolumeGeometry Geometry() const;
  // The boot sector, from the volume's first sector or else its backup.
  ResultCode ReadBootSector(BootSector& boot);
  ResultCode ReadBackupBootSector(BootSector& boot);
  // `count` records as they lie from cluster `cluster` on; the code of the
  // first record's read.
  ResultCode ReadRecordsAt(std::uint64_t cluster, std::uint32_t count, std::vector<std::byte>& raw) const;
  // Checks that `raw` is the MFT's own record and gathers the MFT's $DATA
  // from it and its extension records, noting in mountCause_ why it is none.
  ResultCode TakeMftRecord(std::vector<std::byte> raw, DataStream& stream);
  // The MFT's own record from `cluster` (the MFT or $MFTMirr).
  ResultCode LoadMftRecord(std::uint64_t cluster, DataStream& stream);
  ResultCode ReadMftRecordFromDevice(const RunMap& runs, std::uint64_t index, std::vector<std::byte>& buffer) const;
  // The stream named `name` (UTF-16LE) of the base record `index`, with the
  // extents that its attribute list places in extension records (none
  // without `fetch`).
  ResultCode CollectStream(const CMFTRecord& base, std::uint64_t index, ByteSpan name, const RecordFetcher& fetch,
                           DataStream& stream) const;
  // Calls `visit` for each extension record that the base record's attribute
  // list names for attributes of `type` and `name`, and that still belongs to
  // it; none without `fetch`.
  ResultCode VisitExtensions(const CMFTRecord& base, std::uint64_t index, std::uint32_t type, ByteSpan name,
                             const RecordFetcher& fetch, const std::function<void(const CMFTRecord&)>& visit) const;
  ResultCode ReadAttributeList(const CMFTRecord& base, std::vector<std::byte>& list) const;
  ResultCode OpenStream(RecordAddress address, std::string_view name, DataStream& stream);
  ResultCode PlacementOf(const DataStream& stream, StreamPlacement& placement) const;
  // Fills `info` from a parsed record and its unnamed stream's size and flags.
  // `unnamed`: the unnamed data stream, null without one.
  void FillEntryInfo(const CMFTRecord& record, const DataStream* unnamed, ENTRYINFO& info) const;

  RawDevice* device_ = nullptr;
  std::uint64_t startSector_ = 0;
  std::uint32_t sectorSize_ = 0;
  std::optional<std::uint64_t> sectorCount_;
  std::uint64_t volumeOffset_ = 0;
  bool mounted_ = false;
  InvalidCause mountCause_ = InvalidCause::kNone;
  bool usedBackupBootSector_ = false;
  bool usedMftMirror_ = false;
  std::uint64_t mftMirrorCluster_ = 0;
  std::uint32_t clusterSize_ = 0;
  std::uint32_t bytesPerSector_ = 0;
  std::uint64_t clusterCount_ = 0;
  // The MFT's records, read as they are asked for; a cache, so also from
  // the const operations.
  mutable MftRecordReader records_;
  std::uint32_t recordSize_ = 0;
  std::chrono::microseconds runPause_ = kDefaultRunPause;
};

}  // namespace velmora

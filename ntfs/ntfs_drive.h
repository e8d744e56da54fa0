#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ntfs/data_stream.h"
#include "ntfs/entry_info.h"
#include "ntfs/invalid_cause.h"
#include "ntfs/mft_record.h"
#include "ntfs/run_list.h"
#include "ntfs/volume_read.h"
#include "platform/large_buffer.h"
#include "platform/raw_device.h"

namespace velmora {

// A named or unnamed data stream of an entry, as ListEntryStreams reports it.
struct StreamInfo {
  std::string name;  // UTF-8; empty for the unnamed stream (the file's contents)
  std::uint64_t size = 0;
};

// Reads one NTFS volume on a raw device: Mount loads the whole MFT into memory;
// entries are then addressed by their index in the MFT. Every failure is a
// result code. Not thread-safe: one thread at a time.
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
  void SetVolumeStart(std::uint64_t startSector, std::uint32_t sectorSize);
  void SetRunPause(std::chrono::microseconds pause) { runPause_ = pause; }

  ResultCode Mount();
  ResultCode ReadMasterTable(std::uint64_t mftCluster);
  // Why the last Mount (or ReadMasterTable) answered ERROR_INVALID_PARAMETER:
  // bad boot-sector geometry, or an MFT first record that is no record or is
  // torn. kNone after any other answer.
  InvalidCause MountCause() const { return mountCause_; }

  ResultCode GetEntryInfo(std::uint64_t index, ENTRYINFO& info);
  // Whether an entry is a valid record (the codes of GetEntryInfo) and is in
  // use, read from its header alone: a cheap first look before GetEntryInfo.
  ResultCode PeekEntry(std::uint64_t index, bool& inUse) const;
  // Why entry `index` answers ERROR_INVALID_PARAMETER: no record there at all
  // (a never-used, zero-filled one among them) or a torn record. kNone for a
  // valid record and for one outside the loaded MFT.
  InvalidCause EntryCause(std::uint64_t index) const;
  // The unnamed data stream, whole, into `data` (replaced); ERROR_FILE_TOO_LARGE
  // past kMaxWholeBufferBytes, which only the streaming form reads.
  ResultCode ReadEntryData(std::uint64_t index, std::vector<std::byte>& data);
  // The unnamed data stream, streamed to `sink` a chunk at a time.
  ResultCode ReadEntryData(std::uint64_t index, const DataSink& sink);
  // The same for a file being recovered from a failing disk: sectors that
  // cannot be read are handed on as zeros and counted in `summary`.
  ResultCode ReadEntryData(std::uint64_t index, const DataSink& sink, ReadSummary& summary);
  // Every data stream of the entry's base record, the unnamed one included.
  ResultCode ListEntryStreams(std::uint64_t index, std::vector<StreamInfo>& streams);
  // One stream by its UTF-8 name; the empty name is the unnamed stream.
  ResultCode ReadEntryStream(std::uint64_t index, std::string_view name, const DataSink& sink);

  bool IsMounted() const { return mounted_; }
  std::uint32_t ClusterSize() const { return clusterSize_; }
  std::uint32_t RecordSize() const { return recordSize_; }
  std::uint64_t MftLength() const { return mftLength_; }
  // Number of whole records in the loaded MFT.
  std::uint64_t EntryCount() const { return recordSize_ == 0 ? 0 : mftLength_ / recordSize_; }
  std::uint64_t VolumeOffset() const { return volumeOffset_; }
  std::uint64_t ClusterCount() const { return clusterCount_; }
  RawDevice* Device() const { return device_; }

 private:
  // Whether reading an entry may go to the device beyond the loaded MFT (for
  // a non-resident attribute list); an entry's summary stays in the table.
  enum class DeviceAccess { kTableOnly, kReadDevice };
  using DataMode = CMFTRecord::DataMode;

  // Fetches a record with its update sequence applied into `buffer`.
  using RecordFetcher = std::function<ResultCode(std::uint64_t index, std::vector<std::byte>& buffer)>;

  ResultCode CheckEntry(std::uint64_t index) const;
  // The bytes of a valid record, in place in the table.
  ResultCode RecordAt(std::uint64_t index, ByteSpan& record) const;
  ResultCode LoadRecord(std::uint64_t index, std::vector<std::byte>& buffer) const;
  // Applies every record's update sequence in place and notes why each
  // record that is not valid is none.
  void FixUpRecords();
  ResultCode PrepareRecord(CMFTRecord& record) const;
  // Parses entry `index` where it lies in the table, without reading the
  // device: kDescribe keeps every $DATA value and run list, kSizesOnly (for
  // a summary) only the sizes.
  ResultCode ParseEntry(std::uint64_t index, DataMode mode, CMFTRecord& record);
  RecordFetcher FetchFromTable() const;
  VolumeGeometry Geometry() const;
  // Reads and parses the MFT's own record, noting in mountCause_ why it is
  // none when it is none.
  ResultCode ReadFirstMftRecord(std::uint64_t mftCluster, CMFTRecord& record);
  ResultCode ReadMftRecordFromDevice(const std::vector<DataRun>& runs, std::uint64_t index,
                                     std::vector<std::byte>& buffer) const;
  // The stream named `name` (UTF-16LE) of the base record `index`, with the
  // extents that its attribute list places in extension records.
  ResultCode CollectStream(const CMFTRecord& base, std::uint64_t index, ByteSpan name, DeviceAccess access,
                           const RecordFetcher& fetch, DataStream& stream) const;
  // Calls `visit` for each extension record that the base record's attribute
  // list names for attributes of `type` and `name`, and that still belongs to it.
  ResultCode VisitExtensions(const CMFTRecord& base, std::uint64_t index, std::uint32_t type, ByteSpan name,
                             DeviceAccess access, const RecordFetcher& fetch,
                             const std::function<void(const CMFTRecord&)>& visit) const;
  ResultCode ReadAttributeList(const CMFTRecord& base, DeviceAccess access, std::vector<std::byte>& list) const;
  ResultCode OpenStream(std::uint64_t index, std::string_view name, DataStream& stream);

  RawDevice* device_ = nullptr;
  std::uint64_t startSector_ = 0;
  std::uint32_t sectorSize_ = 0;
  std::uint64_t volumeOffset_ = 0;
  bool mounted_ = false;
  InvalidCause mountCause_ = InvalidCause::kNone;
  std::uint32_t clusterSize_ = 0;
  std::uint32_t bytesPerSector_ = 0;
  std::uint64_t clusterCount_ = 0;
  // The MFT, each valid record's update sequence already applied.
  LargeBuffer mftData_;
  // Per record: kNone for a valid record, else why it is none.
  std::vector<InvalidCause> recordCauses_;
  std::uint64_t mftLength_ = 0;
  std::vector<std::byte> recordBuffer_;
  std::uint32_t recordSize_ = 0;
  std::chrono::microseconds runPause_ = kDefaultRunPause;
};

}  // namespace velmora

#pragma once
// Reading the file that a row stands for, whatever kind of row it is: what
// the file is (its name, times and folder) and its bytes. Recovery, a
// preview and the command line's output of a row all read rows through here,
// so that each gets the same bytes.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ntfs/data_stream.h"
#include "ntfs/invalid_cause.h"
#include "ntfs/ntfs_drive.h"
#include "ntfs/volume_read.h"
#include "platform/file_times.h"
#include "platform/raw_device.h"
#include "search/found_row.h"

namespace velmora {

// What a row's file is, as its record says; for a carved file, as its row does.
struct RowFile {
  std::string name;  // UTF-8
  FileTimes times;   // 0 where the file has none (a carved file)
  bool readOnly = false;
  // Its folder in the volume's MFT as it is now (a parent reference);
  // nothing for a record found outside the MFT, whose parent was an earlier
  // file system's, and for a carved file.
  std::optional<std::uint64_t> parentReference;
};

class RowReader {
 public:
  // What a sink answers once it holds all the bytes it wants: ReadData stops
  // there and answers ERROR_SUCCESS. (The number of ERROR_MORE_DATA: there is
  // more, and none of it is wanted.)
  static constexpr ResultCode kEnough = 234;

  // The rows of the NTFS volume that `drive` (not owned) mounts; a carved
  // row's pieces count from the volume's start.
  explicit RowReader(CNTFSDrive& drive) : drive_(&drive) {}
  // A source that holds no NTFS volume: only carved rows can be read, their
  // pieces counting from byte `baseOffset` of `device` (not owned). A row
  // with a record answers ERROR_INVALID_ACCESS.
  RowReader(RawDevice& device, std::uint64_t baseOffset) : device_(&device), baseOffset_(baseOffset) {}

  // What the row's file is. A row with a record answers as
  // CNTFSDrive::GetEntryInfo: ERROR_INVALID_PARAMETER (Cause tells why) when
  // the bytes there are no valid record (any more).
  ResultCode Describe(const FoundRow& row, RowFile& file) const;
  // Why Describe answered ERROR_INVALID_PARAMETER.
  InvalidCause Cause(const FoundRow& row) const;
  // Hands the file's bytes, in order, to `sink`: the unnamed data stream of
  // its record, or a carved file's pieces as they lie. Sectors that cannot
  // be read are handed on as zeros and counted in `summary`; data of which
  // not one byte could be read answers ERROR_READ_FAULT. A sink stops the
  // reading by answering anything but ERROR_SUCCESS: kEnough ends it with
  // ERROR_SUCCESS, any other code is passed back.
  ResultCode ReadData(const FoundRow& row, const DataSink& sink, ReadSummary& summary) const;

  // The mounted volume; null for a source without one.
  CNTFSDrive* Drive() const { return drive_; }

 private:
  CNTFSDrive* drive_ = nullptr;
  RawDevice* device_ = nullptr;
  std::uint64_t baseOffset_ = 0;
};

// The first `limit` bytes of the row's file (all of a smaller one) into
// `bytes` (replaced), read as RowReader::ReadData reads them: what a preview
// shows. Once `cancel` (when given) is set, the reading stops at the next
// chunk and answers ERROR_OPERATION_ABORTED.
ResultCode ReadRowStart(const RowReader& reader, const FoundRow& row, std::uint64_t limit, std::vector<std::byte>& bytes,
                        ReadSummary& summary, const std::atomic<bool>* cancel = nullptr);

}  // namespace velmora

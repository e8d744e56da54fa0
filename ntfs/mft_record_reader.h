#pragma once
// Reads the MFT's records from the device through the MFT's run map, without
// ever holding the whole MFT: a walk in entry order is served from a window
// of consecutive records, refilled a chunk at a time; any other record is
// read on its own and kept in a small cache. Reads that fail are tried again
// and then narrowed down to the records they hit.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ntfs/invalid_cause.h"
#include "ntfs/run_map.h"
#include "platform/byte_reader.h"
#include "platform/raw_device.h"

namespace velmora {

// Where the MFT lies: its runs, joined in VCN order, and its sizes.
struct MftPlacement {
  RunMap runs;
  std::uint64_t volumeOffset = 0;
  std::uint32_t clusterSize = 0;
  std::uint32_t recordSize = 0;
  std::uint64_t realSize = 0;
  // Bytes past this read as zeros, whatever the clusters hold.
  std::uint64_t initializedSize = 0;
};

class MftRecordReader {
 public:
  // Small enough that a window's records are still in the processor's cache
  // when the walk gets to them, which larger windows cost in time; large
  // enough that a disk reads it in one stretch.
  static constexpr std::uint64_t kWindowBytes = 1U << 20;
  static constexpr std::size_t kCachedRecords = 64;

  MftRecordReader() = default;
  MftRecordReader(const MftRecordReader&) = delete;
  MftRecordReader& operator=(const MftRecordReader&) = delete;

  // Starts over on another MFT; nothing read yet.
  void Reset(RawDevice* device, MftPlacement placement);
  // Serves record `index` from `record` (a copy from elsewhere, such as
  // $MFTMirr) instead of the device.
  void Substitute(std::uint64_t index, std::vector<std::byte> record);

  std::uint64_t RecordCount() const;
  const MftPlacement& Placement() const { return placement_; }

  // While `abortRequested` (not owned; null for none) is set, a failing
  // stretch is not narrowed down any further: its read answers
  // ERROR_OPERATION_ABORTED. On a failing disk that narrowing can take
  // thousands of slow reads.
  void SetAbortFlag(const std::atomic<bool>* abortRequested) { abortRequested_ = abortRequested; }

  // Record `index`, its update sequence applied. ERROR_SUCCESS with `bytes`,
  // valid until the next call; ERROR_INVALID_PARAMETER with `cause` when the
  // bytes are no valid record; ERROR_NO_MORE_FILES past the MFT; the
  // device's code when the record could not be read (ERROR_HANDLE_EOF when it
  // lies past the end of a device cut short, a code IsDeviceGone knows when
  // the device has gone away); ERROR_OPERATION_ABORTED when the flag was set
  // while a failing stretch was being read.
  ResultCode Read(std::uint64_t index, ByteSpan& bytes, InvalidCause& cause);
  // The same, but a record torn after its first stride (one sector written,
  // the next not) answers ERROR_SUCCESS too, with `checkedBytes`, the
  // leading strides that its update sequence vouches for, short of its size;
  // for a whole record, its size. Read calls such a record torn.
  ResultCode ReadInPart(std::uint64_t index, ByteSpan& bytes, std::size_t& checkedBytes, InvalidCause& cause);

 private:
  struct Outcome {
    ResultCode code = ERROR_SUCCESS;          // the device's code when unreadable
    InvalidCause cause = InvalidCause::kNone;  // when read: why it is no record
    std::size_t checkedBytes = 0;              // when valid: the bytes that check out
  };
  struct CachedRecord {
    std::uint64_t index = UINT64_MAX;
    std::vector<std::byte> bytes;
    Outcome outcome;
  };

  // Reads records [first, first + count) into `destination` and notes each
  // record's outcome. Returns a code only when the device has gone away.
  ResultCode ReadRecords(std::uint64_t first, std::uint64_t count, std::span<std::byte> destination,
                         std::vector<Outcome>& outcomes);
  ResultCode ReadExtent(std::uint64_t position, std::span<std::byte> destination, std::uint64_t first,
                        std::vector<Outcome>& outcomes);
  static void MarkUnreadable(std::uint64_t from, std::uint64_t to, std::uint32_t recordSize, std::uint64_t first,
                             ResultCode code, std::vector<Outcome>& outcomes);
  ResultCode FillWindow(std::uint64_t first);
  // Tells the device that the window after the current one will be read
  // soon, so that it can fetch it while this one is walked.
  void AnnounceWindow(std::uint64_t first) const;
  ResultCode ReadSingle(std::uint64_t index, CachedRecord*& slot);
  static ResultCode Answer(const Outcome& outcome, ByteSpan record, ByteSpan& bytes, std::size_t& checkedBytes,
                           InvalidCause& cause);

  RawDevice* device_ = nullptr;
  const std::atomic<bool>* abortRequested_ = nullptr;
  MftPlacement placement_;
  std::uint32_t pieceSize_ = 0;

  std::unique_ptr<std::byte[]> window_;
  std::uint64_t windowRecords_ = 0;  // capacity
  std::uint64_t windowFirst_ = 0;
  std::uint64_t windowCount_ = 0;
  std::vector<Outcome> windowOutcomes_;

  std::vector<CachedRecord> cache_;
  std::size_t nextSlot_ = 0;
  std::vector<CachedRecord> substitutes_;
  // The record asked for last: the next one after it starts a window.
  std::uint64_t lastIndex_ = UINT64_MAX;
};

}  // namespace velmora

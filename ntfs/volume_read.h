#pragma once
// Reading a stream's bytes from a volume whose disk may be failing: a read
// that fails is tried again and narrowed down to its sectors, so that one bad
// sector costs that sector and no more.
#include <cstdint>
#include <vector>

#include "ntfs/volume_geometry.h"
#include "platform/byte_reader.h"
#include "platform/result_code.h"

namespace velmora {

// What a stream read does with a sector that still cannot be read once the
// retries are spent (or that lies past the end of a cut-short image).
enum class UnreadableSectors {
  kFail,      // the read fails with the device's code: the data must be whole
  kZeroFill,  // the sector is handed on as zeros and counted in a ReadSummary
};

// What a stream read could not deliver.
struct ReadSummary {
  // Bytes of the stream that lay in sectors that could not be read.
  std::uint64_t unreadableBytes = 0;
  // Of those, the bytes past the end of the device (an image cut short).
  std::uint64_t beyondEndBytes = 0;

  // Counts `length` bytes that could not be read, the read answering `code`.
  void CountUnreadable(std::uint64_t length, ResultCode code) {
    unreadableBytes += length;
    if (code == ERROR_HANDLE_EOF) beyondEndBytes += length;
  }
  ReadSummary& operator+=(const ReadSummary& more) {
    unreadableBytes += more.unreadableBytes;
    beyondEndBytes += more.beyondEndBytes;
    return *this;
  }
};

// A stretch of a read's destination that could not be read.
struct UnreadableRange {
  std::uint64_t offset = 0;  // from the start of the destination
  std::uint64_t length = 0;
  ResultCode code = ERROR_SUCCESS;  // what the read of it answered
};

// Fills `destination` from byte `offset` of the device, relative to the
// device's start. With kZeroFill, sectors that cannot be read are zeros and
// are appended to `unreadable`; the result is an error only when the device
// is gone. With kFail, any sector that cannot be read fails the whole read.
ResultCode ReadVolumeBytes(const VolumeGeometry& geometry, UnreadableSectors mode, std::uint64_t offset,
                           MutableByteSpan destination, std::vector<UnreadableRange>& unreadable);

// The bytes of `ranges` that lie below `limit`: what a read's unreadable
// sectors cost the part of the destination that is handed on.
ReadSummary UnreadableBelow(const std::vector<UnreadableRange>& ranges, std::uint64_t limit);

}  // namespace velmora

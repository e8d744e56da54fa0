#pragma once
// A source of raw bytes that the reader works on: a block device, a disk-image
// file, or a buffer in memory. It offers positioned reads only; nothing here
// can write.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/result_code.h"

namespace velmora {

class RawDevice {
 public:
  virtual ~RawDevice() = default;

  // Fills all of `destination` from byte `offset`. Either every byte is read
  // and the result is ERROR_SUCCESS, or the result is an error code; a read
  // that reaches past the end gives ERROR_HANDLE_EOF and is never zero-filled.
  virtual ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) = 0;

  // Size in bytes.
  virtual std::uint64_t Size() const = 0;

  // The logical sector size that the system reports for a block device, in
  // bytes; 0 when the device does not say (an image file, a buffer).
  virtual std::uint32_t LogicalSectorSize() const { return 0; }
  // A hint that [offset, offset + length) will be read soon, so that the
  // device may fetch it while other reads go on. Changes nothing that reads
  // return; a device without read-ahead ignores it.
  virtual void ReadSoon(std::uint64_t /*offset*/, std::uint64_t /*length*/) {}
};

}  // namespace velmora

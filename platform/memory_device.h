#pragma once
#include <vector>

#include "platform/raw_device.h"

namespace velmora {

// A device held in memory: for tests and fuzzing, and for crafted images.
class MemoryDevice final : public RawDevice {
 public:
  MemoryDevice() = default;
  explicit MemoryDevice(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override;
  std::uint64_t Size() const override { return bytes_.size(); }

  std::vector<std::byte>& Bytes() { return bytes_; }
  // Number of ReadAt calls so far, so tests can tell whether the device was used.
  std::uint64_t ReadCount() const { return readCount_; }
  // Makes every read that touches [offset, offset + length) fail with `code`.
  void FailReads(std::uint64_t offset, std::uint64_t length, ResultCode code);

 private:
  std::vector<std::byte> bytes_;
  std::uint64_t readCount_ = 0;
  std::uint64_t failOffset_ = 0;
  std::uint64_t failLength_ = 0;
  ResultCode failCode_ = ERROR_SUCCESS;
};

}  // namespace velmora

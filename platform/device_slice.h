#pragma once
// A stretch of another device seen as a device of its own: a volume within a
// disk, a partition, so that offsets count from the stretch's start.
#include <algorithm>

#include "platform/raw_device.h"

namespace velmora {

class DeviceSlice final : public RawDevice {
 public:
  // `length` bytes from byte `start` of `device` (not owned), cut at the
  // device's end.
  DeviceSlice(RawDevice& device, std::uint64_t start, std::uint64_t length)
      : device_(device), start_(start), length_(std::min(length, device.Size() > start ? device.Size() - start : 0)) {}

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override {
    if (offset > length_ || destination.size() > length_ - offset) return ERROR_HANDLE_EOF;
    return device_.ReadAt(start_ + offset, destination);
  }
  std::uint64_t Size() const override { return length_; }
  std::uint32_t LogicalSectorSize() const override { return device_.LogicalSectorSize(); }
  void ReadSoon(std::uint64_t offset, std::uint64_t length) override { device_.ReadSoon(start_ + offset, length); }

 private:
  RawDevice& device_;
  std::uint64_t start_;
  std::uint64_t length_;
};

}  // namespace velmora

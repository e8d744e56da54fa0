#pragma once
// A device for tests that misbehaves as failing disks and damaged images do:
// reads that touch chosen byte ranges fail (always, or a number of times and
// then succeed), chosen ranges read as zeros, the device can end early (an
// image cut short), and it can vanish after a number of reads.
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/raw_device.h"

namespace velmora::testing {

class FaultyDevice final : public RawDevice {
 public:
  static constexpr unsigned kAlways = std::numeric_limits<unsigned>::max();

  // Reads `inner` (not owned) wherever no fault is set.
  explicit FaultyDevice(RawDevice& inner) : inner_(inner), size_(inner.Size()) {}

  // Every read that touches [offset, offset + length) fails with `code`, as a
  // disk fails a whole request for one bad sector; after `times` failures the
  // range reads normally again.
  FaultyDevice& FailRange(std::uint64_t offset, std::uint64_t length, ResultCode code = ERROR_READ_FAULT,
                          unsigned times = kAlways);
  // Bytes of [offset, offset + length) read as zeros.
  FaultyDevice& ZeroRange(std::uint64_t offset, std::uint64_t length);
  // The device ends at `size`: reads reaching past it give ERROR_HANDLE_EOF.
  FaultyDevice& CutAt(std::uint64_t size);
  // After `reads` more reads, every read fails with `code`.
  FaultyDevice& VanishAfter(std::uint64_t reads, ResultCode code = ERROR_DEV_NOT_EXIST);

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override;
  std::uint64_t Size() const override;
  std::uint32_t LogicalSectorSize() const override { return inner_.LogicalSectorSize(); }

  std::uint64_t ReadCount() const;
  // Reads that failed because of a set fault.
  std::uint64_t FailedReads() const;

 private:
  struct Fault {
    std::uint64_t offset;
    std::uint64_t length;
    ResultCode code;  // ERROR_SUCCESS: zeros instead of a failure
    unsigned remaining;
  };
  static bool Touches(const Fault& fault, std::uint64_t offset, std::uint64_t length);

  RawDevice& inner_;
  mutable std::mutex lock_;
  std::uint64_t size_;
  std::vector<Fault> faults_;
  std::uint64_t reads_ = 0;
  std::uint64_t failedReads_ = 0;
  std::uint64_t vanishAt_ = std::numeric_limits<std::uint64_t>::max();
  ResultCode vanishCode_ = ERROR_SUCCESS;
};

}  // namespace velmora::testing

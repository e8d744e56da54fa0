#pragma once
#include <cstdint>
#include <map>
#include <span>

#include "devices/disk_sector.h"
#include "platform/raw_device.h"

namespace velmora::testing {

// A disk of any size that stores only the sectors written to it; the rest
// read as zeros. Lets a test place tables and boot sectors past 2 TiB.
class SparseDisk final : public RawDevice {
 public:
  static constexpr unsigned kAlways = ~0U;

  explicit SparseDisk(std::uint64_t sectorCount) : size_(sectorCount * kDiskSectorSize) {}

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override;
  std::uint64_t Size() const override { return size_; }
  std::uint32_t LogicalSectorSize() const override { return logicalSectorSize_; }

  // Makes the disk report a logical sector size, as a block device does.
  void SetLogicalSectorSize(std::uint32_t size) { logicalSectorSize_ = size; }

  // The sector's bytes, to write into; zeros until written.
  std::span<std::byte> Sector(std::uint64_t sector) { return sectors_[sector]; }
  // Makes reads that touch `sector` fail: `times` of them, or every one.
  void FailReadsOf(std::uint64_t sector, unsigned times = kAlways) { failing_[sector] = times; }

 private:
  std::uint64_t size_;
  std::uint32_t logicalSectorSize_ = 0;
  std::map<std::uint64_t, SectorBuffer> sectors_;
  // Failing sectors, with how many more reads of them fail.
  std::map<std::uint64_t, unsigned> failing_;
};

}  // namespace velmora::testing

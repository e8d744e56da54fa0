#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <span>

#include "devices/disk_sector.h"
#include "platform/raw_device.h"

namespace velmora::testing {

// A disk of any size that stores only the sectors written to it; the rest
// read as zeros. Lets a test place tables and boot sectors past 2 TiB.
class SparseDisk final : public RawDevice {
 public:
  explicit SparseDisk(std::uint64_t sectorCount) : size_(sectorCount * kDiskSectorSize) {}

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override;
  std::uint64_t Size() const override { return size_; }

  // The sector's bytes, to write into; zeros until written.
  std::span<std::byte> Sector(std::uint64_t sector) { return sectors_[sector]; }
  // Makes every read that touches `sector` fail.
  void FailReadsOf(std::uint64_t sector) { failing_.insert(sector); }

 private:
  std::uint64_t size_;
  std::map<std::uint64_t, SectorBuffer> sectors_;
  std::set<std::uint64_t> failing_;
};

}  // namespace velmora::testing

#pragma once
// Whole-sector reads from a disk, in the disk's own logical sectors (512 or
// 4096 bytes), which its partition tables count in. The items of a partition
// scan count in 512-byte units whatever the disk's sectors, as the volume
// reader and the command line's --start do; sector numbers become byte
// offsets and units here, checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/raw_device.h"

namespace velmora {

// The unit of DRIVEPACKET's StartSector and SectorCount.
inline constexpr std::size_t kDiskSectorSize = 512;

// The first 512 bytes of a sector: all that an MBR, an EBR or a boot sector uses.
using SectorBuffer = std::array<std::byte, kDiskSectorSize>;

// The sector sizes that the scan knows: a GPT header's signature is looked
// for at the start of sector 1 of each.
inline constexpr std::uint32_t kSmallSectorSize = 512;
inline constexpr std::uint32_t kLargeSectorSize = 4096;

class DiskSectors {
 public:
  // `sectorSize` must be a multiple of kDiskSectorSize.
  DiskSectors(RawDevice& disk, std::uint32_t sectorSize) : disk_(disk), sectorSize_(sectorSize) {}

  std::uint32_t SectorSize() const { return sectorSize_; }
  // Number of whole sectors on the disk.
  std::uint64_t Count() const { return disk_.Size() / sectorSize_; }

  // Fills `bytes` from the start of sector `lba`; a read that fails is tried
  // again. A result other than ERROR_SUCCESS says why the bytes could not
  // all be read (a short read is never taken for a whole one).
  ResultCode Read(std::uint64_t lba, std::span<std::byte> bytes) const;
  // Sector `lba` (or a count of sectors) in 512-byte units; false when that
  // does not fit in 64 bits.
  bool ToUnits(std::uint64_t lba, std::uint64_t& units) const;

 private:
  RawDevice& disk_;
  std::uint32_t sectorSize_;
};

// The logical sector size of `disk`: the size the system reports for a block
// device; for an image, which does not say, 4096 when a GPT header's
// signature lies at byte 4096 and not at byte 512, else 512.
std::uint32_t DetectSectorSize(RawDevice& disk);

}  // namespace velmora

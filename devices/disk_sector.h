#pragma once
// Whole-sector reads from a disk. The program takes disks as 512-byte
// sectors throughout; sector numbers become byte offsets here, checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/raw_device.h"

namespace velmora {

inline constexpr std::size_t kDiskSectorSize = 512;

using SectorBuffer = std::array<std::byte, kDiskSectorSize>;

// Fills `bytes` from the start of sector `sector`. False when the offset
// overflows or the device cannot supply every byte; a short read is never
// taken for a whole one.
bool ReadSectors(RawDevice& disk, std::uint64_t sector, std::span<std::byte> bytes);

inline bool ReadSector(RawDevice& disk, std::uint64_t sector, SectorBuffer& buffer) {
  return ReadSectors(disk, sector, buffer);
}

// Number of whole sectors on the disk.
inline std::uint64_t SectorCountOf(const RawDevice& disk) { return disk.Size() / kDiskSectorSize; }

}  // namespace velmora

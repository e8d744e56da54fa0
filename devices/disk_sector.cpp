#include "devices/disk_sector.h"

#include "platform/byte_reader.h"

namespace velmora {

bool ReadSectors(RawDevice& disk, std::uint64_t sector, std::span<std::byte> bytes) {
  std::uint64_t offset = 0;
  if (!CheckedMul(sector, kDiskSectorSize, offset)) return false;
  return disk.ReadAt(offset, bytes) == ERROR_SUCCESS;
}

}  // namespace velmora

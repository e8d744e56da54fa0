#pragma once
#include <chrono>
#include <cstdint>

namespace velmora {

class RawDevice;

// Where a volume lies on its device and how its clusters are read.
struct VolumeGeometry {
  RawDevice* device = nullptr;
  std::uint64_t volumeOffset = 0;   // bytes from the start of the device
  std::uint32_t clusterSize = 0;    // bytes
  std::uint64_t clusterCount = 0;   // clusters in the volume; 0 when unknown
  // Pause before each data run is read, so that a long read leaves the
  // machine responsive; the window keeps it, bulk tools set it to zero.
  std::chrono::microseconds runPause{0};
  // Bytes per sector, from the boot sector: file data is read up to its end
  // rounded up to a sector, and a sector is the least that a read error costs.
  std::uint32_t sectorSize = 512;

  // The sector size in use: 512 where the geometry does not say.
  std::uint64_t SectorBytes() const { return sectorSize == 0 ? 512 : sectorSize; }
};

}  // namespace velmora

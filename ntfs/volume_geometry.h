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
};

}  // namespace velmora

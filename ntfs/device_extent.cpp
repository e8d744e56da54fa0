/*
 * Measures how much of a mounted volume lies on its device, in whole clusters counted from the
 * volume's offset.
 */
#include "ntfs/device_extent.h"

#include <algorithm>

#include "ntfs/ntfs_drive.h"

namespace velmora {

std::uint64_t ClustersOnDevice(const CNTFSDrive& drive) {
  const RawDevice* device = drive.Device();
  if (!drive.IsMounted() || device == nullptr || drive.ClusterSize() == 0) return 0;
  const std::uint64_t size = device->Size();
  if (size <= drive.VolumeOffset()) return 0;
  // With the device 1000 bytes past 10 MiB, an offset of 1 MiB and 4096-byte clusters, this gives
  // 2304, and the partial cluster is dropped.
  return std::min(drive.ClusterCount(), (size - drive.VolumeOffset()) / drive.ClusterSize());
}

bool VolumeReachesPastDevice(const CNTFSDrive& drive) {
  return drive.IsMounted() && ClustersOnDevice(drive) < drive.ClusterCount();
}

}  // namespace velmora

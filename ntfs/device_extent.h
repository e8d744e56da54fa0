#pragma once
// How much of a mounted volume its device holds: an image cut short ends
// before the volume that its boot sector describes, and the clusters past
// that end cannot be read.
#include <cstdint>

namespace velmora {

class CNTFSDrive;

// The volume's clusters that lie whole on the device, from the volume's
// start: the volume's cluster count when the device holds it all, 0 when the
// drive is not mounted.
std::uint64_t ClustersOnDevice(const CNTFSDrive& drive);

// Whether the boot sector describes a volume larger than its device holds.
bool VolumeReachesPastDevice(const CNTFSDrive& drive);

}  // namespace velmora

#pragma once
// Mounting a volume in a test, the one way every test does it.
#include <cstdint>
#include <vector>

#include "ntfs/ntfs_drive.h"
#include "platform/memory_device.h"

namespace velmora::testing {

// Mounts the volume that starts at `startSector` (512-byte sectors) of
// `device`, as the program does, but without the pause between data runs.
ResultCode MountVolume(CNTFSDrive& drive, RawDevice& device, std::uint64_t startSector = 0);

// A volume held in memory, mounted.
struct MountedVolume {
  MemoryDevice device;
  CNTFSDrive drive;
  ResultCode mountCode = ERROR_SUCCESS;

  explicit MountedVolume(std::vector<std::byte> bytes, std::uint64_t startSector = 0);
  MountedVolume(const MountedVolume&) = delete;
  MountedVolume& operator=(const MountedVolume&) = delete;
};

// Sets the $Bitmap bits of clusters [first, first + count) of the volume at
// the start of `bytes`, as a volume not cleanly unmounted can leave clusters
// marked in use that no record holds. False when the bitmap cannot be placed.
bool MarkClustersInUse(std::vector<std::byte>& bytes, std::uint64_t first, std::uint64_t count);

}  // namespace velmora::testing

#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/system_roots.h"

namespace velmora {

// What the system says about the disk that holds a volume.
struct VolumeDisk {
  enum class Outcome {
    kNoVolume,  // the volume cannot be opened or is unknown
    kNoDisk,    // the volume is known, its one disk cannot be told
    kFound,
  };
  Outcome outcome = Outcome::kNoVolume;
  // The volume's device name as the diagnostic lines show it: "sdb1" on
  // Linux, "\\.\D:" on Windows.
  std::string volumeName;
  // The whole disk: "sdb" on Linux, "PhysicalDrive1" on Windows.
  std::string diskName;
};

// Finds the one whole disk that the volume `drive` lies on.
// Linux: `drive` is a block device name ("sdb1"; a whole disk, a loop device
// or a RAM disk is its own disk), looked up in sysfs under `sysfsRoot`.
// Windows: `drive` is a drive letter ("D", "D:", "D:\" or "\\.\D:") or a
// volume device ("\\?\Volume{…}"), whose volume is asked for its disk
// extents; a volume that spans several disks, or whose disk the system does
// not tell, has no one disk. "PhysicalDriveN" or "\\.\PhysicalDriveN" names a whole
// disk. `sysfsRoot` plays no part.
VolumeDisk FindVolumeDisk(std::string_view drive, const std::filesystem::path& sysfsRoot);

// The path that opens the whole disk `diskName` that FindVolumeDisk found:
// "/dev/sdb" (under roots.dev) on Linux, "\\.\PhysicalDrive1" on Windows.
std::string DiskDevicePath(const SystemRoots& roots, std::string_view diskName);

}  // namespace velmora

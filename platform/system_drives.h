#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_roots.h"

namespace velmora {

// A drive that the system offers as a place where a volume can lie.
struct SystemDrive {
  std::string name;        // "sdb1" on Linux, "D:" on Windows
  std::string devicePath;  // what opens it: "/dev/sdb1", "\\.\D:"
  std::uint64_t sizeBytes = 0;
  std::string label;       // the volume label where the system tells one, else empty
  bool removable = false;
};

// The drives of this system, in no set order.
// Linux: partitions, and whole disks used without partitions, from sysfs
// under `roots` (fixed and removable disks, RAM disks, loop devices and other
// virtual disks; not optical drives, devices of size 0, hidden devices, nor
// whole disks whose partitions are listed instead).
// Windows: the lettered drives of the drive-letter table whose type is
// removable, fixed or RAM disk; `roots` plays no part.
std::vector<SystemDrive> ListSystemDrives(const SystemRoots& roots);

}  // namespace velmora

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_roots.h"

namespace velmora {

// A block device that can hold a volume: a partition, or a whole disk used
// without partitions.
struct DriveItem {
  std::string name;        // "sdb1"
  std::string devicePath;  // "/dev/sdb1"
  std::uint64_t sizeBytes = 0;
  std::string label;       // the volume label where udev publishes one, else empty
  bool removable = false;
  std::string text;        // what a list shows: "sdb1 (14.9 GiB, USBDATA)"
};

// The drives of the system, ordered by name ("sda2" before "sda10"). Kept:
// fixed and removable disks and their partitions, RAM disks, loop devices
// (attached disk images) and other virtual disks. Left out: optical drives,
// devices of size 0 (such as unused loop devices or empty card readers),
// hidden devices, and whole disks whose partitions are listed instead.
std::vector<DriveItem> ListDrives(const SystemRoots& roots = {});

}  // namespace velmora

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_roots.h"

namespace velmora {

// A device that can hold a volume: a partition, or a whole disk used
// without partitions; on Windows a lettered drive.
struct DriveItem {
  std::string name;        // "sdb1", "D:"
  std::string devicePath;  // "/dev/sdb1", "\\.\D:"
  std::uint64_t sizeBytes = 0;
  std::string label;       // the volume label where the system tells one, else empty
  bool removable = false;
  std::string text;        // what a list shows: "sdb1 (14.9 GiB, USBDATA)"
};

// The drives of the system (ListSystemDrives tells which), ordered by name
// ("sda2" before "sda10"; drive letters in alphabetical order, which is the
// order of the drive-letter table).
std::vector<DriveItem> ListDrives(const SystemRoots& roots = {});

}  // namespace velmora

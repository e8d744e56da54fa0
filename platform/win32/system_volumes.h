#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/disk_extents.h"

namespace velmora {

// A volume that Windows knows, as its volume list shows it.
struct SystemVolume {
  std::wstring guidPath;                  // "\\?\Volume{…}\"
  std::vector<std::wstring> mountPoints;  // "C:\", "D:\mnt\data\"
  std::vector<DiskExtent> extents;
  // Windows reads a file system on it: a BitLocker volume is unlocked.
  bool fileSystemMounted = false;
};

// Every volume of the system with where it lies; one whose extents cannot be
// had has none.
std::vector<SystemVolume> ListSystemVolumes();

// The device of the volume in `volumes` that lies on disk `disk` in one
// extent starting at `startByte` and has a mounted file system: "\\.\C:" for
// one with a drive letter, else its GUID path without the final backslash
// ("\\?\Volume{…}"), which opens the volume rather than its root folder.
std::optional<std::wstring> VolumeDeviceAt(const std::vector<SystemVolume>& volumes, std::uint32_t disk,
                                           std::uint64_t startByte);

}  // namespace velmora

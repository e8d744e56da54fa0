#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/core/device_choice.h"
#include "app/core/file_system_choice.h"
#include "platform/system_roots.h"

namespace velmora {

struct FileSystemListing {
  std::vector<FileSystemChoice> items;
  // The disk or disk image that holds them; empty when it cannot be told.
  std::string diskPath;
  // Plain words for the user when nothing could be listed; empty otherwise.
  std::string problem;
};

// The title of the item offered where a disk holds no NTFS volume.
inline constexpr const char* kWholeDiskTitle = "Whole disk, searched by its contents";

// The work of choosing a drive or a disk image: finds the disk that holds the
// drive (DriveSource: never the disk of an earlier choice; it updates
// `physicalDriveName` and writes its diagnostic lines to `diagnostics`), opens
// that disk or the image read-only and lists every NTFS volume on it, each
// with its DRIVEPACKET.
FileSystemListing ListFileSystems(const DeviceChoice& device, std::string& physicalDriveName,
                                  std::ostream& diagnostics, const SystemRoots& roots = {});

}  // namespace velmora

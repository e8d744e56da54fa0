#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/system_roots.h"

namespace velmora {

// The disk that a partition scan reads, and how it was reached.
struct DiskSource {
  std::string diskName;  // "sdb"; for an image, its path as given
  std::string diskPath;  // "/dev/sdb", or the image file itself
  bool isImage = false;
};

// The name of the device that `drive` names: "sdb1" as it is; a path by the
// name of the node it leads to ("/dev/disk/by-label/DATA" is "sdb1").
std::string DeviceNameOf(std::string_view drive);

// A disk image file is a disk of its own: its partition tables, or its one
// volume, are read from the file. Nothing when `path` is no regular file.
std::optional<DiskSource> ImageSource(const std::filesystem::path& path);

// The disk behind a drive named as in the drive list ("sdb1") or by a path
// to its device node ("/dev/sdb1", "/dev/disk/by-label/DATA"), located anew
// with LocateVolume, which updates `physicalDriveName` and writes its
// diagnostic lines to `diagnostics`. Nothing when the disk cannot be told:
// never the disk of an earlier choice, whatever `physicalDriveName` still holds.
std::optional<DiskSource> DriveSource(std::string_view drive, std::string& physicalDriveName,
                                      std::ostream& diagnostics, const SystemRoots& roots = {});

// What a user names as a source: a regular file is a disk image, anything
// else a drive.
std::optional<DiskSource> ResolveSource(std::string_view source, std::string& physicalDriveName,
                                        std::ostream& diagnostics, const SystemRoots& roots = {});

}  // namespace velmora

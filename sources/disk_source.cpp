/*
 * Turns what a user names as a source into a DiskSource. An existing regular file is read as a
 * disk image. Anything else is located as a drive through LocateVolume, which also fills the
 * caller's physicalDriveName. DeviceNameOf cuts a path down to the node name that this lookup
 * takes.
 */
#include "sources/disk_source.h"

#include <system_error>

#include "devices/volume_location.h"
#include "platform/utf8_path.h"
#include "platform/volume_disk.h"

namespace velmora {

namespace fs = std::filesystem;

std::string DeviceNameOf(std::string_view drive) {
  // A name without a slash is used as a device name as it is, with no filesystem lookup.
  if (drive.find('/') == std::string_view::npos) return std::string(drive);
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::path(drive), error);
  // If resolving fails, the last component of the path as written is used instead.
  return (error ? fs::path(drive) : resolved).filename().string();
}

std::optional<DiskSource> ImageSource(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  return DiskSource{PathToUtf8(path), PathToUtf8(path), true};
}

std::optional<DiskSource> DriveSource(std::string_view drive, std::string& physicalDriveName,
                                      std::ostream& diagnostics, const SystemRoots& roots) {
  if (!LocateVolume(DeviceNameOf(drive), physicalDriveName, diagnostics, roots.sysfs)) return std::nullopt;
  return DiskSource{physicalDriveName, DiskDevicePath(roots, physicalDriveName), false};
}

std::optional<DiskSource> ResolveSource(std::string_view source, std::string& physicalDriveName,
                                        std::ostream& diagnostics, const SystemRoots& roots) {
  // The file test comes first, so a regular file is read as an image even if its name could also
  // name a drive.
  if (auto image = ImageSource(PathFromUtf8(source))) return image;
  return DriveSource(source, physicalDriveName, diagnostics, roots);
}

}  // namespace velmora

/*
 * Tells whether a folder and a source device or image file lie on the same disk. It first compares
 * device numbers, then compares the disks that each one's block device is built on.
 */
#include "platform/shared_disk.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/linux/block_topology.h"

namespace velmora {

bool FolderSharesDiskWith(const std::filesystem::path& folder, const FileDevice& device,
                          const std::filesystem::path& sysfsRoot) {
  struct stat deviceInfo {};
  struct stat folderInfo {};
  if (::fstat(static_cast<int>(device.Handle()), &deviceInfo) != 0 || ::stat(folder.c_str(), &folderInfo) != 0) {
    return false;
  }
  // The block device itself, or the file system that holds an image file.
  const dev_t deviceNumber = S_ISBLK(deviceInfo.st_mode) ? deviceInfo.st_rdev : deviceInfo.st_dev;
  if (folderInfo.st_dev == deviceNumber) return true;
  const auto folderDisks = UnderlyingDisks(folderInfo.st_dev, sysfsRoot);
  const auto deviceDisks = UnderlyingDisks(deviceNumber, sysfsRoot);
  // True when any disk under the folder is also a disk under the device.
  return std::ranges::any_of(folderDisks, [&](const std::string& disk) { return deviceDisks.contains(disk); });
}

}  // namespace velmora

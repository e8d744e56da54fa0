#pragma once
#include <filesystem>

#include "platform/file_device.h"

namespace velmora {

// Whether the file system that holds `folder` lies on a disk that the device
// `device` also lies on, so that writing into the folder could change what
// the device reads. False when the system cannot tell.
// Linux: compares the whole disks below both in sysfs under `sysfsRoot`
// (device mapper and software RAID followed down to their disks).
// Windows: compares the disk numbers of the volume extents of both;
// `sysfsRoot` plays no part.
bool FolderSharesDiskWith(const std::filesystem::path& folder, const FileDevice& device,
                          const std::filesystem::path& sysfsRoot);

}  // namespace velmora

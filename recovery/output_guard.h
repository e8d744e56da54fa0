#pragma once
#include <filesystem>

#include "platform/file_device.h"

namespace velmora {

// Whether writing into `outputFolder` could overwrite the source being read:
// the folder's file system lies on a disk that the source block device also
// lies on. Writing beside an image file never changes the image, so an image
// source gives false.
bool OutputLiesOnSource(const std::filesystem::path& outputFolder, const FileDevice& source,
                        const std::filesystem::path& sysfsRoot = "/sys");

}  // namespace velmora

#pragma once
#include <string>

#include "devices/drive_packet.h"

namespace velmora {

// One item of the file-system list (ComboBox1): an NTFS volume and the disk,
// or disk image, that it lies on.
struct FileSystemChoice {
  DRIVEPACKET packet;
  std::string diskPath;
};

}  // namespace velmora

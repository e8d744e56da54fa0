#pragma once
#include <string>

#include "devices/drive_packet.h"

namespace velmora {

// One item of the file-system list (ComboBox1): an NTFS volume and the disk,
// or disk image, that it lies on.
struct FileSystemChoice {
  DRIVEPACKET packet;
  std::string diskPath;
  std::string label;  // the volume's own label; empty when it has none
  // No NTFS volume was found on the disk: this item stands for the whole
  // disk, searched by its contents.
  bool byContents = false;

  // What the list shows: the title, then the volume's size and label,
  // "NTFS Drive 1 (15.0 GiB, USBDATA)".
  std::string ItemText() const;
};

}  // namespace velmora

#pragma once
#include <string>

namespace velmora {

// One item of the drive list (ComboBoxDevices).
struct DeviceChoice {
  enum class Kind {
    kDrive,         // a block device found by ListDrives, by its name ("sdb1")
    kImage,         // a disk image file, by its path
    kDisk,          // a whole disk, lettered or not, by the path that opens it ("/dev/sdb", "\\.\PhysicalDrive1")
    kImageChooser,  // "Disk image…": lets the user choose an image file
  };

  Kind kind = Kind::kDrive;
  std::string name;
  std::string text;  // what the list shows
};

}  // namespace velmora

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_roots.h"

namespace velmora {

// A whole disk of this system, lettered or not: a disk whose partition was
// deleted, or a new one, holds no drive that the drive list could offer.
struct PhysicalDisk {
  std::string name;        // "sdb" on Linux; "PhysicalDrive1" on Windows, with the disk's number
  std::string devicePath;  // what opens it: "/dev/sdb", "\\.\PhysicalDrive1"
  std::string model;       // as the disk names itself ("Samsung SSD 860 EVO"); empty when it does not
  std::uint64_t sizeBytes = 0;
  bool removable = false;
};

// The physical disks of this system, in no set order.
// Linux: the whole disks in sysfs under `roots` that hang on hardware (not
// loop devices, RAM disks, device mapper or software RAID, which live under
// devices/virtual), have a size, are not hidden and are no optical drive.
// Windows: "\\.\PhysicalDrive0" upwards, asked for their description
// (IOCTL_STORAGE_QUERY_PROPERTY) and their length; this needs no
// administrator rights, and a disk whose length cannot be had is left out.
// `roots` plays no part there.
std::vector<PhysicalDisk> ListPhysicalDisks(const SystemRoots& roots);

// A disk's model as people read it, from the vendor and product texts that
// it reports (padded with blanks, as disks pad them): "SanDisk Cruzer
// Blade". The vendor is left out when it says nothing ("ATA", which every
// SATA disk behind the SCSI layer gives) or the product already names it.
std::string DiskModelText(std::string_view vendor, std::string_view product);

}  // namespace velmora

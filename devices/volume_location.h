#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace velmora {

// Finds the whole disk that holds the volume `deviceName` and stores that
// disk's name in `physicalDriveName`.
// Linux: a partition's disk ("sdb1" gives "sdb"), or the device itself when
// it is a whole disk (a disk used without partitions, a loop device, a RAM
// disk), from sysfs under `sysfsRoot`.
// Windows: the disk of a drive letter's volume ("D:" gives "PhysicalDrive1");
// a whole disk ("PhysicalDrive1") names itself.
// Writes diagnostic lines to `out`, with the volume's device name ("sdb1",
// "\.\D:"):
// - "Open sdb1 failed" when there is no such device, and nothing else;
// - "Failed to issue the control code!" when its one disk cannot be told, then
// - "The below is a information about sdb1" whenever the device was found.
// On failure `physicalDriveName` keeps its value. True on success.
bool LocateVolume(std::string_view deviceName, std::string& physicalDriveName, std::ostream& out,
                  const std::filesystem::path& sysfsRoot = "/sys");

}  // namespace velmora

#pragma once
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace velmora {

// The whole disks that a block device (by its device number) lies on: its
// own disk ("sdb" for sdb1, itself for a whole disk), and for a device built
// on others (device mapper, software RAID) the disks of each of those.
// Empty when sysfs does not know the number (a network or virtual file system).
std::set<std::string> UnderlyingDisks(std::uint64_t deviceNumber, const std::filesystem::path& sysfsRoot = "/sys");

}  // namespace velmora

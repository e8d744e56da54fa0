/*
 * Turns the physical disks that ListPhysicalDisks reports into drive-list items of kind kDisk,
 * sorted by NameOrderLess on their names. Each item shows the disk's short name, model and
 * formatted size, while its name field keeps the device path that opens the disk.
 */
#include "app/core/disk_choice.h"

#include <algorithm>
#include <string_view>

#include "devices/byte_size_text.h"
#include "devices/name_order.h"

namespace velmora {

namespace {

// Windows names its disks "PhysicalDrive1", its users "Disk 1".
constexpr std::string_view kWindowsDiskPrefix = "PhysicalDrive";

// Only the number of a Windows name is kept: "PhysicalDrive1" gives "1", so the text reads "Disk
// 1"; any other name, such as "sdb", is returned as it stands.
std::string ShownName(const std::string& name) {
  return name.starts_with(kWindowsDiskPrefix) ? name.substr(kWindowsDiskPrefix.size()) : name;
}

}  // namespace

DeviceChoice DiskChoiceOf(const PhysicalDisk& disk) {
  std::string text = "Disk " + ShownName(disk.name);
  if (!disk.model.empty()) text += ": " + disk.model;
  text += " (" + FormatByteSize(disk.sizeBytes) + ")";
  return {DeviceChoice::Kind::kDisk, disk.devicePath, text};
}

std::vector<DeviceChoice> PhysicalDiskChoices(const SystemRoots& roots) {
  std::vector<PhysicalDisk> disks = ListPhysicalDisks(roots);
  std::sort(disks.begin(), disks.end(),
            [](const PhysicalDisk& a, const PhysicalDisk& b) { return NameOrderLess(a.name, b.name); });
  std::vector<DeviceChoice> choices;
  for (const PhysicalDisk& disk : disks) choices.push_back(DiskChoiceOf(disk));
  return choices;
}

}  // namespace velmora

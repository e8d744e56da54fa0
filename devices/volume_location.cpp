#include "devices/volume_location.h"

#include <optional>

#include "platform/sysfs_block.h"

namespace velmora {

namespace {

// The disk's name; nothing for a partition whose disk sysfs does not show.
std::optional<std::string> HoldingDisk(const BlockDeviceFacts& facts) {
  if (!facts.isPartition) return facts.name;
  if (facts.holdingDisk.empty()) return std::nullopt;
  return facts.holdingDisk;
}

}  // namespace

bool LocateVolume(std::string_view deviceName, std::string& physicalDriveName, std::ostream& out,
                  const std::filesystem::path& sysfsRoot) {
  const auto facts = SysfsBlockTree(sysfsRoot).Facts(deviceName);
  if (!facts) {
    out << "Open " << deviceName << " failed\n";
    return false;
  }
  const auto disk = HoldingDisk(*facts);
  if (!disk) out << "Failed to issue the control code!\n";
  out << "The below is a information about " << deviceName << "\n";
  if (!disk) return false;
  physicalDriveName = *disk;
  return true;
}

}  // namespace velmora

#include "platform/volume_disk.h"

#include "platform/linux/sysfs_block.h"

namespace velmora {

VolumeDisk FindVolumeDisk(std::string_view drive, const std::filesystem::path& sysfsRoot) {
  VolumeDisk answer;
  answer.volumeName = std::string(drive);
  const auto facts = SysfsBlockTree(sysfsRoot).Facts(drive);
  if (!facts) return answer;
  answer.outcome = VolumeDisk::Outcome::kNoDisk;
  // A partition's disk; nothing for a partition whose disk sysfs does not show.
  answer.diskName = facts->isPartition ? facts->holdingDisk : facts->name;
  if (!answer.diskName.empty()) answer.outcome = VolumeDisk::Outcome::kFound;
  return answer;
}

std::string DiskDevicePath(const SystemRoots& roots, std::string_view diskName) {
  return (roots.dev / diskName).string();
}

}  // namespace velmora

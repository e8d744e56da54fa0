/*
 * Lists whole disks that are not virtual, not hidden and not optical and that have a size, and
 * gives each its device path under the dev root.
 */
#include "platform/physical_disks.h"

#include "platform/linux/sysfs_block.h"

namespace velmora {

namespace {

bool IsPhysicalDisk(const BlockDeviceFacts& facts) {
  // A device whose size reads 0 or cannot be read is left out, and so is any partition.
  return !facts.isPartition && !facts.isVirtual && facts.sizeBytes != 0 && !facts.hidden && !IsOpticalDrive(facts);
}

}  // namespace

std::vector<PhysicalDisk> ListPhysicalDisks(const SystemRoots& roots) {
  const SysfsBlockTree tree(roots.sysfs);
  std::vector<PhysicalDisk> disks;
  for (const std::string& name : tree.Names()) {
    const auto facts = tree.Facts(name);
    if (!facts || !IsPhysicalDisk(*facts)) continue;
    disks.push_back({facts->name, (roots.dev / facts->name).string(), facts->model, facts->sizeBytes,
                     facts->removable});
  }
  return disks;
}

}  // namespace velmora

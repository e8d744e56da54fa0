/*
 * Lists the drives a user would pick from: each partition that has a size, is shown and is not
 * optical, and each whole disk with no partitions, labelled from udev's by-label links. All facts
 * are read first, because whether a disk counts depends on its partitions.
 */
#include "platform/system_drives.h"

#include <map>
#include <set>

#include "platform/linux/sysfs_block.h"
#include "platform/linux/volume_labels.h"

namespace velmora {

namespace {

std::vector<BlockDeviceFacts> ReadAllFacts(const SysfsBlockTree& tree) {
  std::vector<BlockDeviceFacts> all;
  for (const std::string& name : tree.Names()) {
    if (auto facts = tree.Facts(name)) all.push_back(std::move(*facts));
  }
  return all;
}

std::set<std::string> DisksWithPartitions(const std::vector<BlockDeviceFacts>& all) {
  std::set<std::string> disks;
  for (const BlockDeviceFacts& facts : all) {
    // A partition whose disk folder sysfs does not show cannot hide its disk.
    if (facts.isPartition && !facts.holdingDisk.empty()) disks.insert(facts.holdingDisk);
  }
  return disks;
}

bool IsDrive(const BlockDeviceFacts& facts, const std::set<std::string>& disksWithPartitions) {
  // With sda holding sda1 and sda2, only the two partitions are listed; a disk like sdb that shows
  // no partitions is listed whole.
  return facts.sizeBytes != 0 && !facts.hidden && !IsOpticalDrive(facts) &&
         (facts.isPartition || !disksWithPartitions.contains(facts.name));
}

SystemDrive MakeDrive(const BlockDeviceFacts& facts, const SystemRoots& roots,
                      const std::map<std::string, std::string>& labels) {
  SystemDrive drive;
  drive.name = facts.name;
  drive.devicePath = (roots.dev / facts.name).string();
  drive.sizeBytes = facts.sizeBytes;
  // A device with no label keeps the drive's default label.
  if (const auto label = labels.find(facts.name); label != labels.end()) drive.label = label->second;
  drive.removable = facts.removable;
  return drive;
}

}  // namespace

std::vector<SystemDrive> ListSystemDrives(const SystemRoots& roots) {
  const std::vector<BlockDeviceFacts> all = ReadAllFacts(SysfsBlockTree(roots.sysfs));
  const std::set<std::string> disksWithPartitions = DisksWithPartitions(all);
  const std::map<std::string, std::string> labels = ReadVolumeLabels(roots.dev);
  std::vector<SystemDrive> drives;
  for (const BlockDeviceFacts& facts : all) {
    if (IsDrive(facts, disksWithPartitions)) drives.push_back(MakeDrive(facts, roots, labels));
  }
  return drives;
}

}  // namespace velmora

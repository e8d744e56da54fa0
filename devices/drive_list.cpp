#include "devices/drive_list.h"

#include <algorithm>
#include <map>
#include <set>

#include "devices/byte_size_text.h"
#include "devices/name_order.h"
#include "platform/sysfs_block.h"
#include "platform/volume_labels.h"

namespace velmora {

namespace {

constexpr unsigned kScsiTypeWorm = 4;
constexpr unsigned kScsiTypeOptical = 5;

// SCSI CD/DVD drives are named "sr<n>"; the peripheral type tells the rest.
bool IsOptical(const BlockDeviceFacts& facts) {
  return facts.name.starts_with("sr") || facts.scsiType == kScsiTypeOptical || facts.scsiType == kScsiTypeWorm;
}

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
    if (facts.isPartition && !facts.holdingDisk.empty()) disks.insert(facts.holdingDisk);
  }
  return disks;
}

bool IsDrive(const BlockDeviceFacts& facts, const std::set<std::string>& disksWithPartitions) {
  return facts.sizeBytes != 0 && !facts.hidden && !IsOptical(facts) &&
         (facts.isPartition || !disksWithPartitions.contains(facts.name));
}

std::string ItemText(const DriveItem& item) {
  std::string text = item.name + " (" + FormatByteSize(item.sizeBytes);
  if (!item.label.empty()) text += ", " + item.label;
  return text + ")";
}

DriveItem MakeItem(const BlockDeviceFacts& facts, const SystemRoots& roots,
                   const std::map<std::string, std::string>& labels) {
  DriveItem item;
  item.name = facts.name;
  item.devicePath = (roots.dev / facts.name).string();
  item.sizeBytes = facts.sizeBytes;
  if (const auto label = labels.find(facts.name); label != labels.end()) item.label = label->second;
  item.removable = facts.removable;
  item.text = ItemText(item);
  return item;
}

}  // namespace

std::vector<DriveItem> ListDrives(const SystemRoots& roots) {
  const std::vector<BlockDeviceFacts> all = ReadAllFacts(SysfsBlockTree(roots.sysfs));
  const std::set<std::string> disksWithPartitions = DisksWithPartitions(all);
  const std::map<std::string, std::string> labels = ReadVolumeLabels(roots.dev);
  std::vector<DriveItem> drives;
  for (const BlockDeviceFacts& facts : all) {
    if (IsDrive(facts, disksWithPartitions)) drives.push_back(MakeItem(facts, roots, labels));
  }
  std::sort(drives.begin(), drives.end(),
            [](const DriveItem& a, const DriveItem& b) { return NameOrderLess(a.name, b.name); });
  return drives;
}

}  // namespace velmora

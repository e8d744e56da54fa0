/*
 * Walks sysfs from a device number down to the whole disks beneath it. The number's entry is
 * resolved to its real folder, a partition is lifted to its parent disk, and each name under the
 * slaves folder of either is followed in turn, all names gathering in one set.
 */
#include "platform/linux/block_topology.h"

#include <sys/sysmacros.h>

#include <vector>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Stacks deeper than this are loops in a damaged tree, not real devices.
constexpr int kMaxDepth = 16;

void Collect(const fs::path& deviceFolder, const fs::path& sysfsRoot, int depth, std::set<std::string>& disks) {
  std::error_code error;
  const fs::path folder = fs::canonical(deviceFolder, error);
  // A path that cannot be resolved ends this branch quietly, and so does a stack deeper than
  // kMaxDepth.
  if (error || depth > kMaxDepth) return;
  const bool isPartition = fs::exists(folder / "partition", error);
  const fs::path disk = isPartition ? folder.parent_path() : folder;
  disks.insert(disk.filename().string());
  for (const fs::path& holder : {folder, disk}) {
    for (const auto& slave : fs::directory_iterator(holder / "slaves", error)) {
      Collect(sysfsRoot / "class" / "block" / slave.path().filename(), sysfsRoot, depth + 1, disks);
    }
  }
}

}  // namespace

std::set<std::string> UnderlyingDisks(std::uint64_t deviceNumber, const fs::path& sysfsRoot) {
  std::set<std::string> disks;
  // For example, device 8:17 is looked up as dev/block/8:17; a number that sysfs lacks fails
  // canonical and leaves the set empty.
  const std::string number = std::to_string(major(deviceNumber)) + ":" + std::to_string(minor(deviceNumber));
  Collect(sysfsRoot / "dev" / "block" / number, sysfsRoot, 0, disks);
  return disks;
}

}  // namespace velmora

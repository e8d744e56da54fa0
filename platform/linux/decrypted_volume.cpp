#include "platform/decrypted_volume.h"

#include <vector>

#include "platform/linux/sysfs_block.h"

namespace velmora {

namespace {

// The device mapper UUID that cryptsetup gives a BitLocker device it opened.
constexpr std::string_view kBitLockerUuidPrefix = "CRYPT-BITLK-";
constexpr std::uint64_t kStartUnit = 512;

// The partitions of `diskName` that start at `startByte`, and the disk
// itself when a volume fills it from its first byte.
std::vector<std::string> DevicesStartingAt(const SysfsBlockTree& tree, std::string_view diskName,
                                           std::uint64_t startByte) {
  std::vector<std::string> devices;
  if (startByte == 0) devices.emplace_back(diskName);
  for (const std::string& name : tree.Names()) {
    const auto facts = tree.Facts(name);
    if (facts && facts->isPartition && facts->holdingDisk == diskName && facts->startSector &&
        *facts->startSector * kStartUnit == startByte) {
      devices.push_back(name);
    }
  }
  return devices;
}

}  // namespace

std::optional<std::string> DecryptedVolumePath(const SystemRoots& roots, std::string_view diskName,
                                               std::uint64_t startByte) {
  const SysfsBlockTree tree(roots.sysfs);
  for (const std::string& device : DevicesStartingAt(tree, diskName, startByte)) {
    for (const std::string& holder : tree.Holders(device)) {
      const auto uuid = tree.Attribute(holder, "dm/uuid");
      if (uuid && uuid->starts_with(kBitLockerUuidPrefix)) return (roots.dev / holder).string();
    }
  }
  return std::nullopt;
}

const char* BitLockerUnlockAdvice() {
  return "Unlock it first with cryptsetup's BitLocker support (as root: cryptsetup bitlkOpen PARTITION NAME, "
         "with its recovery key or password): Velmora then reads it decrypted, through the device that this "
         "gives, /dev/mapper/NAME.";
}

}  // namespace velmora

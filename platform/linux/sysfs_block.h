#pragma once
// Block devices as sysfs shows them: <root>/class/block holds one entry per
// disk or partition, each a link to the device's folder, and a partition's
// folder lies inside the folder of the disk that holds it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What sysfs tells cheaply about one block device.
struct BlockDeviceFacts {
  std::string name;
  // "size" counts 512-byte units whatever the device's sector size.
  std::uint64_t sizeBytes = 0;
  bool isPartition = false;
  // The disk that holds a partition; empty for a whole disk, or when the
  // folder above a partition is no block device.
  std::string holdingDisk;
  // A partition takes this from its disk.
  bool removable = false;
  // Set for devices the kernel shows no device node for.
  bool hidden = false;
  // The SCSI peripheral type of the device behind a disk ("device/type"):
  // 5 for CD/DVD drives, 4 for write-once optical ones.
  std::optional<unsigned> scsiType;
  // Made by the kernel, with no hardware below (loop devices, RAM disks,
  // device mapper, software RAID): its folder lies under devices/virtual.
  bool isVirtual = false;
  // A partition's first sector, in 512-byte units, on its disk.
  std::optional<std::uint64_t> startSector;
  // How the disk (a partition's: its disk) names itself: the vendor and
  // model that "device" tells, or an SD card's name; empty when it does not.
  std::string model;
};

// CD and DVD drives, by their name or their SCSI type.
bool IsOpticalDrive(const BlockDeviceFacts& facts);

class SysfsBlockTree {
 public:
  explicit SysfsBlockTree(std::filesystem::path sysfsRoot);

  // Names of all block devices, in no set order; empty when the folder is missing.
  std::vector<std::string> Names() const;
  // Nothing when `name` is no entry, or could lead out of the folder ("",
  // ".", "..", anything with a '/').
  std::optional<BlockDeviceFacts> Facts(std::string_view name) const;
  // The first line of the attribute file `file` (a path below the device's
  // folder, such as "dm/uuid"); nothing when the device or file is missing.
  std::optional<std::string> Attribute(std::string_view name, const std::filesystem::path& file) const;
  // The devices built on this one ("holders": device mapper, RAID), by name.
  std::vector<std::string> Holders(std::string_view name) const;

 private:
  std::optional<std::filesystem::path> DeviceFolder(std::string_view name) const;

  std::filesystem::path classBlock_;
  std::filesystem::path virtualDevices_;  // devices/virtual, resolved; empty when missing
};

}  // namespace velmora

#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/system_roots.h"

namespace velmora::testing {

// A small sysfs and /dev in a fresh temporary folder, laid out as the kernel
// and udev lay them out: device folders under sys/devices, links to them in
// sys/class/block, partition folders inside their disk's folder, and label
// links in dev/disk/by-label. Removed when the tree goes.
class FakeSystemTree {
 public:
  static constexpr const char* kAtaBus = "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0";
  // Loop devices, RAM disks and other devices without hardware.
  static constexpr const char* kVirtualBus = "virtual";

  FakeSystemTree();
  ~FakeSystemTree();
  FakeSystemTree(const FakeSystemTree&) = delete;
  FakeSystemTree& operator=(const FakeSystemTree&) = delete;

  // A whole disk hanging under `bus`, not removable.
  FakeSystemTree& Disk(const std::string& name, std::uint64_t sizeSectors, const std::string& bus = kAtaBus);
  // Sets an attribute file of a disk's folder, such as "removable",
  // "hidden" or "device/type".
  FakeSystemTree& Attribute(const std::string& disk, const std::string& file, const std::string& value);
  // A partition of `sizeSectors`, starting at `startSector` of its disk.
  FakeSystemTree& Partition(const std::string& disk, const std::string& name, std::uint64_t sizeSectors,
                            std::uint64_t startSector = 2048);
  // A device-mapper device `name` built on `device` (listed among its
  // holders), with the device mapper UUID `uuid`, and its node in /dev: a
  // file holding `contents`.
  FakeSystemTree& Holder(const std::string& device, const std::string& name, const std::string& uuid,
                         const std::string& contents = {});
  // A partition whose folder lies in a folder that is no block device.
  FakeSystemTree& OrphanPartition(const std::string& name, std::uint64_t sizeSectors);
  // `linkName` as udev writes it, escapes and all.
  FakeSystemTree& Label(const std::string& device, const std::string& linkName);

  SystemRoots Roots() const { return {root_ / "sys", root_ / "dev"}; }
  const std::filesystem::path& Root() const { return root_; }

 private:
  void AddDevice(const std::filesystem::path& folder, const std::string& name, std::uint64_t sizeSectors);

  std::filesystem::path root_;
  std::map<std::string, std::filesystem::path> diskFolders_;
  std::map<std::string, std::filesystem::path> deviceFolders_;  // disks and partitions
};

}  // namespace velmora::testing

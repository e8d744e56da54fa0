/*
 * Builds a throwaway sysfs and /dev under a unique temporary folder for tests. The constructor
 * makes the root with sys/class/block and dev, and the destructor deletes everything below it.
 * Each builder method lays out a device folder and calls AddDevice, which writes its dev and size
 * files and links it from sys/class/block. The maps record folders by name so that Attribute,
 * Partition and Holder can find them: a disk must be added before its attributes and partitions,
 * and a device before any holder built on it.
 */
#include "fake_system_tree.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace velmora::testing {

namespace fs = std::filesystem;

namespace {

// Parent folders are made first, so nested names such as "device/model" or "dm/uuid" work. An
// existing file is overwritten, and the value ends in a newline as sysfs files do.
void WriteAttribute(const fs::path& file, const std::string& value) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << value << "\n";
}

}  // namespace

FakeSystemTree::FakeSystemTree() {
  // mkdtemp fills in the trailing XXXXXX in place, so the string's own buffer is passed and the
  // filled-in string becomes the root.
  std::string pattern = (fs::temp_directory_path() / "velmora-sysfs-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  fs::create_directories(root_ / "sys" / "class" / "block");
  fs::create_directories(root_ / "dev");
}

FakeSystemTree::~FakeSystemTree() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void FakeSystemTree::AddDevice(const fs::path& folder, const std::string& name, std::uint64_t sizeSectors) {
  // The minor number is the count of disks recorded so far. The first disk gets "8:0", and a
  // partition of it added next gets "8:1".
  WriteAttribute(folder / "dev", "8:" + std::to_string(diskFolders_.size()));
  WriteAttribute(folder / "size", std::to_string(sizeSectors));
  const fs::path link = root_ / "sys" / "class" / "block" / name;
  // The link sits in sys/class/block, so "../.." climbs back to sys. A disk loop0 on the virtual
  // bus is linked as ../../devices/virtual/block/loop0. Adding the same name twice throws because
  // the link already exists.
  fs::create_directory_symlink(fs::path("../..") / fs::relative(folder, root_ / "sys"), link);
}

FakeSystemTree& FakeSystemTree::Disk(const std::string& name, std::uint64_t sizeSectors, const std::string& bus) {
  const fs::path folder = root_ / "sys" / "devices" / bus / "block" / name;
  AddDevice(folder, name, sizeSectors);
  WriteAttribute(folder / "removable", "0");
  diskFolders_[name] = folder;
  deviceFolders_[name] = folder;
  return *this;
}

FakeSystemTree& FakeSystemTree::Attribute(const std::string& disk, const std::string& file, const std::string& value) {
  // at() throws std::out_of_range for a name never passed to Disk.
  WriteAttribute(diskFolders_.at(disk) / file, value);
  return *this;
}

FakeSystemTree& FakeSystemTree::Partition(const std::string& disk, const std::string& name, std::uint64_t sizeSectors,
                                          std::uint64_t startSector) {
  const fs::path folder = diskFolders_.at(disk) / name;
  AddDevice(folder, name, sizeSectors);
  // The partition number is the name's trailing digits. For "nvme0n1p1" the last non-digit is 'p',
  // so the result is "1"; "sda2" gives "2".
  WriteAttribute(folder / "partition", name.substr(name.find_last_not_of("0123456789") + 1));
  WriteAttribute(folder / "start", std::to_string(startSector));
  deviceFolders_[name] = folder;
  return *this;
}

FakeSystemTree& FakeSystemTree::Holder(const std::string& device, const std::string& name, const std::string& uuid,
                                       const std::string& contents) {
  const fs::path folder = root_ / "sys" / "devices" / kVirtualBus / "block" / name;
  // The size in sectors is the content length divided by 512, rounded down. Empty contents give 0.
  AddDevice(folder, name, contents.size() / 512);
  WriteAttribute(folder / "dm" / "uuid", uuid);
  // The device must already be a disk or a partition, or at() throws.
  const fs::path below = deviceFolders_.at(device);
  fs::create_directories(below / "holders");
  fs::create_directory_symlink(fs::relative(folder, below / "holders"), below / "holders" / name);
  // Binary mode writes the contents byte for byte as the /dev node.
  std::ofstream(root_ / "dev" / name, std::ios::binary) << contents;
  return *this;
}

FakeSystemTree& FakeSystemTree::OrphanPartition(const std::string& name, std::uint64_t sizeSectors) {
  // This device goes into neither map, so it cannot take attributes, partitions or holders.
  const fs::path folder = root_ / "sys" / "devices" / "virtual" / "stray" / name;
  AddDevice(folder, name, sizeSectors);
  WriteAttribute(folder / "partition", "1");
  return *this;
}

FakeSystemTree& FakeSystemTree::Label(const std::string& device, const std::string& linkName) {
  const fs::path folder = root_ / "dev" / "disk" / "by-label";
  fs::create_directories(folder);
  // The link is relative, so "../../sda1" from dev/disk/by-label resolves to dev/sda1. The target
  // need not exist.
  fs::create_symlink(fs::path("../..") / device, folder / linkName);
  return *this;
}

}  // namespace velmora::testing

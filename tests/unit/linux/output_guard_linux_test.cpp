/*
 * Tests UnderlyingDisks against a fake sysfs tree in a temporary folder, and OutputLiesOnSource
 * against the real disk that holds the temporary folder. The fixture mirrors sysfs: each device
 * folder is linked by name under class/block and by major:minor under dev/block. Partition folders
 * hold a partition file, and dm-0's slaves folder links to the devices it is built on. A partition
 * is expected to map to its whole disk, a device-mapper volume to itself and the disks under it,
 * and an unknown number to nothing.
 */
#include "recovery/output_guard.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/linux/block_topology.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A small sysfs tree: sda with partitions sda1 and sda2, sdb whole, and dm-0
// (an LVM volume) built on sda2 and sdb.
class FakeSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test runs apart, and remove_all clears any tree a previous run
    // left behind.
    root_ = fs::temp_directory_path() / ("velmora-sysfs-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    Device("devices/pci0/host0/block/sda", "sda", "8:0");
    Device("devices/pci0/host0/block/sda/sda1", "sda1", "8:1", true);
    Device("devices/pci0/host0/block/sda/sda2", "sda2", "8:2", true);
    Device("devices/pci0/host1/block/sdb", "sdb", "8:16");
    Device("devices/virtual/block/dm-0", "dm-0", "254:0");
    fs::create_directories(root_ / "devices/virtual/block/dm-0/slaves");
    fs::create_directory_symlink(root_ / "devices/pci0/host0/block/sda/sda2", root_ / "devices/virtual/block/dm-0/slaves/sda2");
    fs::create_directory_symlink(root_ / "devices/pci0/host1/block/sdb", root_ / "devices/virtual/block/dm-0/slaves/sdb");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Device(const std::string& folder, const std::string& name, const std::string& number, bool partition = false) {
    fs::create_directories(root_ / folder);
    // A partition file marks the folder as a partition, and the folder above it is its disk, so
    // sda1 maps to sda.
    if (partition) std::ofstream(root_ / folder / "partition") << "1\n";
    fs::create_directories(root_ / "class/block");
    fs::create_directories(root_ / "dev/block");
    fs::create_directory_symlink(root_ / folder, root_ / "class/block" / name);
    fs::create_directory_symlink(root_ / folder, root_ / "dev/block" / number);
  }

  fs::path root_;
};

TEST_F(FakeSysfs, DevicesMapToTheDisksTheyLieOn) {
  const struct {
    unsigned major, minor;
    std::set<std::string> disks;
  } cases[] = {
      {8, 1, {"sda"}}, {8, 0, {"sda"}}, {8, 16, {"sdb"}}, {254, 0, {"dm-0", "sda", "sdb"}}, {9, 9, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnderlyingDisks(makedev(c.major, c.minor), root_), c.disks) << c.major << ":" << c.minor;
  }
}

TEST(OutputGuard, AFolderOnTheSourceDiskIsDetected) {
  // The disk that holds the temporary folder, opened as a source (needs root).
  struct stat info {};
  ASSERT_EQ(::stat(fs::temp_directory_path().c_str(), &info), 0);
  std::error_code error;
  // /sys/dev/block/major:minor links to the device's folder, and that folder's name gives its node
  // under /dev.
  const fs::path link = "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  const fs::path node = "/dev" / fs::canonical(link, error).filename();
  std::unique_ptr<FileDevice> device;
  // Opening a disk usually needs root, so the test is skipped rather than failed when the node
  // cannot be opened.
  if (error || FileDevice::Open(node.string(), device) != ERROR_SUCCESS) {
    GTEST_SKIP() << "the temporary folder's disk cannot be opened here";
  }
  EXPECT_TRUE(OutputLiesOnSource(fs::temp_directory_path(), *device));
}

}  // namespace
}  // namespace velmora

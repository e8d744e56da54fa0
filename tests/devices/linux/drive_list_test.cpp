/*
 * Runs ListDrives over a fake sysfs and dev tree and checks which block devices become drive
 * items, their order and their texts. SetUp builds one machine in tree_, and each test lists its
 * drives afresh from tree_.Roots().
 */
#include "devices/drive_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_system_tree.h"

namespace velmora {
namespace {

using testing::FakeSystemTree;

constexpr const char* kScsiOptical = "5";
// Both nvme0n1 and its hidden node nvme0c0n1 sit under this bus path; only nvme0n1's partitions
// end up listed.
constexpr const char* kNvmeBus = "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0";

std::vector<std::string> Names(const std::vector<DriveItem>& drives) {
  std::vector<std::string> names;
  for (const DriveItem& drive : drives) names.push_back(drive.name);
  return names;
}

// Throws rather than returning end(), so a missing drive fails the test with its name instead of
// dereferencing an invalid iterator.
const DriveItem& Find(const std::vector<DriveItem>& drives, const std::string& name) {
  const auto it = std::find_if(drives.begin(), drives.end(), [&](const DriveItem& d) { return d.name == name; });
  if (it == drives.end()) throw std::runtime_error("no drive " + name);
  return *it;
}

// A machine with a partitioned fixed disk, an NVMe disk with a hidden
// multipath node, a stick used without partitions, a partitioned card,
// an empty card reader, two optical drives, loop devices and a RAM disk.
class DriveListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Disk("sda", 500118192).Partition("sda", "sda1", 1024000).Partition("sda", "sda2", 2048);
    tree_.Partition("sda", "sda10", 4096);
    tree_.Disk("nvme0n1", 1000215216, kNvmeBus);
    tree_.Partition("nvme0n1", "nvme0n1p1", 204800).Partition("nvme0n1", "nvme0n1p2", 999000000);
    tree_.Disk("nvme0c0n1", 1000215216, kNvmeBus).Attribute("nvme0c0n1", "hidden", "1");
    tree_.Disk("sdb", 30310400).Attribute("sdb", "removable", "1");
    tree_.Disk("sdc", 62333952).Attribute("sdc", "removable", "1").Partition("sdc", "sdc1", 62331904);
    tree_.Disk("sde", 0).Attribute("sde", "removable", "1");
    tree_.Disk("sr0", 2097152).Attribute("sr0", "removable", "1");
    tree_.Disk("sdx", 2097152).Attribute("sdx", "device/type", kScsiOptical);
    tree_.Disk("loop0", 0, FakeSystemTree::kVirtualBus).Disk("loop1", 2048, FakeSystemTree::kVirtualBus);
    tree_.Disk("ram0", 8192, FakeSystemTree::kVirtualBus);
    tree_.Label("sda1", "System\\x20Reserved").Label("sdb", "USBSTICK");
  }

  FakeSystemTree tree_;
};

TEST_F(DriveListTest, ListsPartitionsAndUnpartitionedDisksInNameOrder) {
  // Left out are the partitioned disks themselves, the hidden node, the empty reader, both optical
  // drives and the zero-size loop0; sda10 follows sda2 by digit value.
  EXPECT_EQ(Names(ListDrives(tree_.Roots())),
            (std::vector<std::string>{"loop1", "nvme0n1p1", "nvme0n1p2", "ram0", "sda1", "sda2", "sda10", "sdb",
                                      "sdc1"}));
}

TEST_F(DriveListTest, DescribesEachDrive) {
  const auto drives = ListDrives(tree_.Roots());
  const DriveItem& system = Find(drives, "sda1");
  EXPECT_EQ(system.devicePath, (tree_.Roots().dev / "sda1").string());
  // Sizes count 512-byte sectors: 1024000 sectors are 524288000 bytes, shown as 500.0 MiB.
  EXPECT_EQ(system.sizeBytes, 1024000ULL * 512);
  EXPECT_EQ(system.label, "System Reserved");
  EXPECT_FALSE(system.removable);
  EXPECT_EQ(system.text, "sda1 (500.0 MiB, System Reserved)");

  const DriveItem& stick = Find(drives, "sdb");
  EXPECT_TRUE(stick.removable);
  // 30310400 sectors are 15518924800 bytes, about 14.45 GiB, shown rounded to one decimal.
  EXPECT_EQ(stick.text, "sdb (14.5 GiB, USBSTICK)");

  EXPECT_TRUE(Find(drives, "sdc1").removable) << "a partition is as removable as its disk";
  EXPECT_EQ(Find(drives, "loop1").text, "loop1 (1.0 MiB)");
}

// Paths that do not exist yield an empty list rather than an error.
TEST(DriveList, MissingSysfsGivesNoDrives) {
  EXPECT_TRUE(ListDrives({"/nonexistent/velmora/sys", "/nonexistent/velmora/dev"}).empty());
}

}  // namespace
}  // namespace velmora

/*
 * Runs LocateVolume and ResolveSource against a fake sysfs and /dev with whole disks, partitions,
 * a loop device and a partition whose parent is no block device. A located device yields its
 * disk's name and an information line on the stream. A failed one leaves the caller's drive name
 * untouched and writes why. A regular file given as the source is taken as its own disk image, and
 * neither the name nor the stream changes.
 */
#include "devices/volume_location.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "fake_system_tree.h"
#include "sources/disk_source.h"

namespace velmora {
namespace {

using testing::FakeSystemTree;

class VolumeLocationTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture and tree for each test, so each test starts from this layout.
  void SetUp() override {
    // Both partitions take the default start 2048. Location uses only where the folders lie, not
    // their sectors.
    tree_.Disk("sda", 500118192).Partition("sda", "sda1", 1024000).Partition("sda", "sda2", 2048);
    tree_.Disk("nvme0n1", 1000215216, "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0");
    tree_.Partition("nvme0n1", "nvme0n1p1", 204800);
    tree_.Disk("sdb", 30310400).Attribute("sdb", "removable", "1");
    tree_.Disk("loop1", 2048, FakeSystemTree::kVirtualBus);
    // stray1 is marked as a partition, but its parent folder has no dev file.
    tree_.OrphanPartition("stray1", 2048);
  }

  FakeSystemTree tree_;
};

struct LocationCase {
  const char* device;
  std::optional<std::string> disk;  // nothing: location fails
  std::string output;
};

TEST_F(VolumeLocationTest, FindsTheDiskOrSaysWhyNot) {
  // Names with a slash or ".." and empty names fail to open. stray1 prints a control-code failure
  // and then the information line, yet still fails.
  const LocationCase cases[] = {
      {"sda2", "sda", "The below is a information about sda2\n"},
      {"nvme0n1p1", "nvme0n1", "The below is a information about nvme0n1p1\n"},
      {"sdb", "sdb", "The below is a information about sdb\n"},
      {"loop1", "loop1", "The below is a information about loop1\n"},
      {"sdz9", std::nullopt, "Open sdz9 failed\n"},
      {"", std::nullopt, "Open  failed\n"},
      {"..", std::nullopt, "Open .. failed\n"},
      {"sda/sda1", std::nullopt, "Open sda/sda1 failed\n"},
      {"stray1", std::nullopt, "Failed to issue the control code!\nThe below is a information about stray1\n"},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.device);
    // "earlier" stands for a name chosen before. It must survive each failing case unchanged.
    std::string physicalDriveName = "earlier";
    std::ostringstream out;
    // The return value is true exactly when a disk is expected.
    EXPECT_EQ(LocateVolume(c.device, physicalDriveName, out, tree_.Roots().sysfs), c.disk.has_value());
    EXPECT_EQ(physicalDriveName, c.disk.value_or("earlier"));
    EXPECT_EQ(out.str(), c.output);
  }
}

TEST_F(VolumeLocationTest, ResolvesDrivesAndPathsToTheirDisk) {
  // A bare device name and a full path under the fake dev root must both resolve to sda.
  for (const std::string& source : {std::string("sda1"), (tree_.Roots().dev / "sda1").string()}) {
    SCOPED_TRACE(source);
    std::string physicalDriveName;
    std::ostringstream out;
    const auto disk = ResolveSource(source, physicalDriveName, out, tree_.Roots());
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->diskName, "sda");
    EXPECT_EQ(disk->diskPath, (tree_.Roots().dev / "sda").string());
    EXPECT_FALSE(disk->isImage);
    EXPECT_EQ(physicalDriveName, "sda");
  }
}

TEST_F(VolumeLocationTest, ImageFileIsItsOwnDisk) {
  const std::string image = (tree_.Root() / "disk.img").string();
  // The contents are never read. A regular file that is no device is taken as an image.
  std::ofstream(image) << "not looked at";
  // The name is preset to show that resolving an image leaves it alone and prints nothing.
  std::string physicalDriveName = "sda";
  std::ostringstream out;
  const auto disk = ResolveSource(image, physicalDriveName, out, tree_.Roots());
  ASSERT_TRUE(disk);
  EXPECT_TRUE(disk->isImage);
  EXPECT_EQ(disk->diskPath, image);
  EXPECT_EQ(physicalDriveName, "sda");
  EXPECT_EQ(out.str(), "");
}

TEST_F(VolumeLocationTest, FailedLocationNeverGivesTheDiskOfAnEarlierChoice) {
  std::string physicalDriveName;
  std::ostringstream out;
  // This call sets the name to "sda" before the failing cases.
  ASSERT_TRUE(ResolveSource("sda1", physicalDriveName, out, tree_.Roots()));
  for (const char* drive : {"sdz9", "stray1"}) {
    SCOPED_TRACE(drive);
    // The stream is emptied each round, so the check below sees only this case's message.
    out.str("");
    EXPECT_FALSE(ResolveSource(drive, physicalDriveName, out, tree_.Roots()));
    EXPECT_EQ(physicalDriveName, "sda") << "the name stays as LocateVolume leaves it";
    EXPECT_NE(out.str(), "");
  }

  // A failure with an empty name still returns false. The tree's root folder is then refused as an
  // image.
  physicalDriveName.clear();
  EXPECT_FALSE(ResolveSource("sdz9", physicalDriveName, out, tree_.Roots()));
  EXPECT_FALSE(ResolveSource(tree_.Root().string(), physicalDriveName, out, tree_.Roots()))
      << "a folder is no image";
}

}  // namespace
}  // namespace velmora

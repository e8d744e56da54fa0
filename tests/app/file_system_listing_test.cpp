// Choosing a drive: the disk behind it and the NTFS volumes listed from it.
#include "app/core/file_system_listing.h"
#include "app/core/status_texts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_system_tree.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

// The first choice sets physicalDriveName to "sda". Later choices that cannot be placed on a disk
// must not list that disk's volume just because the name is still held.
TEST(FileSystemListing, ADriveWhoseDiskCannotBeToldListsNothingFromAnEarlierDisk) {
  testing::FakeSystemTree tree;
  // The disk sda has 2048 sectors and a 1024-sector partition sda1; stray1 is added through
  // OrphanPartition, with no disk given.
  tree.Disk("sda", 2048).Partition("sda", "sda1", 1024).OrphanPartition("stray1", 1024);
  // The fake disk node is an image of one whole-disk NTFS volume.
  const testing::Bytes volume = testing::VolumeBuilder().Build();
  // Writing the volume into the fake dev folder makes the disk readable, so the first listing has
  // a volume to find.
  std::ofstream(tree.Roots().dev / "sda", std::ios::binary)
      .write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));

  std::string physicalDriveName;
  std::ostringstream diagnostics;
  const DeviceChoice sda1{DeviceChoice::Kind::kDrive, "sda1", "sda1"};
  const FileSystemListing first = ListFileSystems(sda1, physicalDriveName, diagnostics, tree.Roots());
  ASSERT_EQ(first.items.size(), 1U) << first.problem;
  EXPECT_EQ(first.items[0].diskPath, (tree.Roots().dev / "sda").string());
  EXPECT_EQ(physicalDriveName, "sda");

  // sdz9 exists nowhere in the tree. Both names must give no items and the same problem text, even
  // though physicalDriveName still holds "sda".
  for (const char* drive : {"stray1", "sdz9"}) {
    SCOPED_TRACE(drive);
    const DeviceChoice choice{DeviceChoice::Kind::kDrive, drive, drive};
    const FileSystemListing later = ListFileSystems(choice, physicalDriveName, diagnostics, tree.Roots());
    EXPECT_TRUE(later.items.empty());
    EXPECT_EQ(later.problem, std::string("Cannot tell which disk holds ") + drive + ".");
  }
}

// A zero-length image fails while its partition table is read. 64 KiB of zeros reads but holds no
// NTFS, which gives a different message and a whole-disk item.
TEST(FileSystemListing, ADiskThatCannotBeReadIsSaidSoAndNotCalledEmpty) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velmora-listing-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "empty.img", std::ios::binary);
  std::ofstream(dir / "blank.img", std::ios::binary) << std::string(1 << 16, '\0');
  const std::pair<std::string, std::string> cases[] = {
      {"empty.img", "Cannot read the partition table of " + (dir / "empty.img").string() +
                        ": the device ends early (truncated image?)."},
      {"blank.img", "No NTFS file system found on " + (dir / "blank.img").string() + ". " + kNoFileSystemHint},
  };
  for (const auto& [image, problem] : cases) {
    std::string physicalDriveName;
    std::ostringstream diagnostics;
    const std::string path = (dir / image).string();
    const FileSystemListing listing =
        ListFileSystems({DeviceChoice::Kind::kImage, path, path}, physicalDriveName, diagnostics);
    EXPECT_EQ(listing.problem, problem);
    // A disk that reads but holds no NTFS volume is offered whole, to be
    // searched by its contents.
    if (image == "blank.img") {
      ASSERT_EQ(listing.items.size(), 1U);
      EXPECT_TRUE(listing.items[0].byContents);
      // 65536 bytes over 512-byte sectors give 128 sectors, the whole image.
      EXPECT_EQ(listing.items[0].packet.SectorCount, (1U << 16) / 512);
    } else {
      EXPECT_TRUE(listing.items.empty());
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora

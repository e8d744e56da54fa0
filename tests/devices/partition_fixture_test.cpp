// Disks partitioned by sfdisk and formatted by mkntfs and mkfs.vfat (made by
// fixtures/make_partition_disks.sh), each with the listing it must give.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/disk_sector.h"
#include "faulty_device.h"
#include "devices/partition_scan.h"
#include "mounted_volume.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/memory_device.h"

namespace velmora {
namespace {

// Fixture directory fixed at build time; each image path below is this plus "/" and a file name,
// and each image has a matching "<image>.expected" listing beside it.
const std::string kFixtures = VELMORA_DEVICE_FIXTURES;

// Renders items the way the .expected files are written: title, start sector and sector count
// separated by tabs, one newline-ended line per item, so an empty vector gives an empty string.
std::string ListingOf(const std::vector<DRIVEPACKET>& items) {
  std::ostringstream listing;
  for (const DRIVEPACKET& item : items) {
    listing << item.Title << '\t' << item.StartSector << '\t' << item.SectorCount << '\n';
  }
  return listing.str();
}

// Reads a whole file into a string; a file that cannot be opened yields an empty string, which is
// why the test asserts that the expected listing is non-empty.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The volume scan's first step on an item: mounting the NTFS volume there.
void ExpectMountable(RawDevice& disk, const DRIVEPACKET& item) {
  // A fresh drive for each item, so no mount state carries from one item to the next; the title
  // names the failing item in the message.
  CNTFSDrive drive;
  EXPECT_EQ(testing::MountVolume(drive, disk, item.StartSector), ERROR_SUCCESS) << item.Title;
}

class PartitionFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(PartitionFixture, ListsExactlyTheNtfsPartitionsAndEachMounts) {
  const std::string image = kFixtures + "/" + GetParam();
  const std::string expected = ReadText(image + ".expected");
  ASSERT_FALSE(expected.empty()) << "missing " << image << ".expected";

  // The path overload opens the image itself; the separate FileDevice below is only used to mount
  // what it listed.
  const auto items = ScanPartitions(image).items;
  EXPECT_EQ(ListingOf(items), expected);

  std::unique_ptr<FileDevice> disk;
  ASSERT_EQ(FileDevice::Open(image, disk), ERROR_SUCCESS);
  for (const DRIVEPACKET& item : items) ExpectMountable(*disk, item);
}

// Test names may not contain dots, so everything from the first dot on is dropped: "mbr_mixed.img"
// becomes "mbr_mixed".
std::string ImageName(const ::testing::TestParamInfo<const char*>& image) {
  const std::string file = image.param;
  return file.substr(0, file.find('.'));
}

INSTANTIATE_TEST_SUITE_P(SfdiskMkntfs, PartitionFixture, ::testing::Values("mbr_mixed.img", "gpt_esp_ntfs.img"),
                         ImageName);

// The listing of an image with the sectors `unreadable` failing every read.
struct UnreadableCase {
  const char* what;
  const char* image;
  // Sector numbers in kDiskSectorSize units; each one becomes a failing byte range exactly one
  // sector long.
  std::vector<std::uint64_t> unreadable;
  std::string listing;
  ResultCode code;
};

TEST(PartitionFixtureDamage, UnreadableSectorsCostOnlyWhatTheyHold) {
  // 2048 + 8192 - 1 = 10239 is the first partition's last sector, where its backup boot sector
  // lies; losing both drops that item, yet the rest keep their numbers 2, 3 and 5. A GPT disk
  // still lists from its table when sector 0 fails, but the code reports the read fault.
  const UnreadableCase cases[] = {
      {"first partition's boot sector and its backup", "mbr_mixed.img", {2048, 2048 + 8192 - 1},
       "NTFS Drive 2\t116736\t8192\nNTFS Drive 3\t86016\t8192\nNTFS Drive 5\t106496\t8192\n", ERROR_SUCCESS},
      {"first partition's boot sector, its backup intact", "mbr_mixed.img", {2048},
       ReadText(kFixtures + "/mbr_mixed.img.expected"), ERROR_SUCCESS},
      {"sector 0 of a GPT disk", "gpt_esp_ntfs.img", {0}, "NTFS Drive 2\t108544\t16384\n", ERROR_READ_FAULT},
      {"sector 0 and the primary GPT header", "gpt_esp_ntfs.img", {0, 1}, "NTFS Drive 2\t108544\t16384\n",
       ERROR_READ_FAULT},
      {"sector 0 of an MBR disk", "mbr_mixed.img", {0}, "", ERROR_READ_FAULT},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FileDevice> image;
    ASSERT_EQ(FileDevice::Open(kFixtures + "/" + c.image, image), ERROR_SUCCESS);
    testing::FaultyDevice disk(*image);
    // FailRange takes bytes, so sector 10239 fails bytes starting at 10239 * kDiskSectorSize for
    // one sector's length.
    for (std::uint64_t sector : c.unreadable) disk.FailRange(sector * kDiskSectorSize, kDiskSectorSize);
    const PartitionScan scan = ScanPartitions(disk);
    EXPECT_EQ(ListingOf(scan.items), c.listing);
    EXPECT_EQ(scan.code, c.code);
  }
}

// The partition behind one whose boot sector cannot be read is listed, and
// its volume mounts and lists as on an intact disk.
TEST(PartitionFixtureDamage, TheVolumeBehindAnUnreadablePartitionMountsAndLists) {
  std::unique_ptr<FileDevice> image;
  ASSERT_EQ(FileDevice::Open(kFixtures + "/mbr_mixed.img", image), ERROR_SUCCESS);
  testing::FaultyDevice disk(*image);
  // The same two sectors as the first damage case, both inside drive 0 (2048 to 10239); drive 2
  // starts at 116736 in the listing above, so its reads should not reach them.
  disk.FailRange(2048 * kDiskSectorSize, kDiskSectorSize).FailRange((2048 + 8192 - 1) * kDiskSectorSize, kDiskSectorSize);
  const PartitionScan scan = ScanPartitions(disk);
  ASSERT_FALSE(scan.items.empty());
  ASSERT_EQ(scan.items[0].Title, "NTFS Drive 2");
  // The drive whose boot sector and backup both failed is recorded as unreadable, not just left
  // out of the items.
  ASSERT_EQ(scan.unreadable.size(), 1U);
  EXPECT_EQ(scan.unreadable[0].driveNumber, 0U);

  // The same volume mounted through the faulty wrapper and straight from the image must agree
  // entry by entry.
  CNTFSDrive damaged, intact;
  ASSERT_EQ(testing::MountVolume(damaged, disk, scan.items[0].StartSector), ERROR_SUCCESS);
  ASSERT_EQ(testing::MountVolume(intact, *image, scan.items[0].StartSector), ERROR_SUCCESS);
  ASSERT_EQ(damaged.EntryCount(), intact.EntryCount());
  for (std::uint64_t entry = 0; entry < intact.EntryCount(); ++entry) {
    ENTRYINFO seen, expected;
    // Result codes must match even for entries that fail on the intact disk; names are compared
    // only where the lookup succeeded.
    const ResultCode code = intact.GetEntryInfo(entry, expected);
    ASSERT_EQ(damaged.GetEntryInfo(entry, seen), code) << entry;
    if (code == ERROR_SUCCESS) {
      EXPECT_EQ(seen.FileName, expected.FileName) << entry;
    }
  }
}

// A volume image, as dd cuts it from a partition: no partition table, and
// the volume itself at sector 0.
TEST(PartitionFixtureVolume, VolumeCutFromADiskIsOneItemAtSectorZero) {
  std::unique_ptr<FileDevice> disk;
  ASSERT_EQ(FileDevice::Open(kFixtures + "/mbr_mixed.img", disk), ERROR_SUCCESS);
  const auto partitions = ScanPartitions(*disk).items;
  ASSERT_FALSE(partitions.empty());
  // Copies exactly the first partition's sectors, as a dd cut would.
  std::vector<std::byte> volumeBytes(partitions[0].SectorCount * kDiskSectorSize);
  ASSERT_EQ(disk->ReadAt(partitions[0].StartSector * kDiskSectorSize, volumeBytes), ERROR_SUCCESS);

  MemoryDevice volume(std::move(volumeBytes));
  const auto items = ScanPartitions(volume).items;
  // The cut volume has no table, so the whole device is one item numbered 0 at sector 0, spanning
  // the partition's sector count.
  EXPECT_EQ(ListingOf(items), "NTFS Drive 0\t0\t" + std::to_string(partitions[0].SectorCount) + "\n");
  ASSERT_EQ(items.size(), 1U);
  ExpectMountable(volume, items[0]);
}

}  // namespace
}  // namespace velmora

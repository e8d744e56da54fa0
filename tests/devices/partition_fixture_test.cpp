// Disks partitioned by sfdisk and formatted by mkntfs and mkfs.vfat (made by
// fixtures/make_partition_disks.sh), each with the listing it must give.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/disk_sector.h"
#include "devices/partition_scan.h"
#include "mounted_volume.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/memory_device.h"

namespace velmora {
namespace {

const std::string kFixtures = VELMORA_DEVICE_FIXTURES;

std::string ListingOf(const std::vector<DRIVEPACKET>& items) {
  std::ostringstream listing;
  for (const DRIVEPACKET& item : items) {
    listing << item.Title << '\t' << item.StartSector << '\t' << item.SectorCount << '\n';
  }
  return listing.str();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The volume scan's first step on an item: mounting the NTFS volume there.
void ExpectMountable(RawDevice& disk, const DRIVEPACKET& item) {
  CNTFSDrive drive;
  EXPECT_EQ(testing::MountVolume(drive, disk, item.StartSector), ERROR_SUCCESS) << item.Title;
}

class PartitionFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(PartitionFixture, ListsExactlyTheNtfsPartitionsAndEachMounts) {
  const std::string image = kFixtures + "/" + GetParam();
  const std::string expected = ReadText(image + ".expected");
  ASSERT_FALSE(expected.empty()) << "missing " << image << ".expected";

  const auto items = ScanPartitions(image);
  EXPECT_EQ(ListingOf(items), expected);

  std::unique_ptr<FileDevice> disk;
  ASSERT_EQ(FileDevice::Open(image, disk), ERROR_SUCCESS);
  for (const DRIVEPACKET& item : items) ExpectMountable(*disk, item);
}

std::string ImageName(const ::testing::TestParamInfo<const char*>& image) {
  const std::string file = image.param;
  return file.substr(0, file.find('.'));
}

INSTANTIATE_TEST_SUITE_P(SfdiskMkntfs, PartitionFixture, ::testing::Values("mbr_mixed.img", "gpt_esp_ntfs.img"),
                         ImageName);

// A volume image, as dd cuts it from a partition: no partition table, and
// the volume itself at sector 0.
TEST(PartitionFixtureVolume, VolumeCutFromADiskIsOneItemAtSectorZero) {
  std::unique_ptr<FileDevice> disk;
  ASSERT_EQ(FileDevice::Open(kFixtures + "/mbr_mixed.img", disk), ERROR_SUCCESS);
  const auto partitions = ScanPartitions(*disk);
  ASSERT_FALSE(partitions.empty());
  std::vector<std::byte> volumeBytes(partitions[0].SectorCount * kDiskSectorSize);
  ASSERT_EQ(disk->ReadAt(partitions[0].StartSector * kDiskSectorSize, volumeBytes), ERROR_SUCCESS);

  MemoryDevice volume(std::move(volumeBytes));
  const auto items = ScanPartitions(volume);
  EXPECT_EQ(ListingOf(items), "NTFS Drive 0\t0\t" + std::to_string(partitions[0].SectorCount) + "\n");
  ASSERT_EQ(items.size(), 1U);
  ExpectMountable(volume, items[0]);
}

}  // namespace
}  // namespace velmora

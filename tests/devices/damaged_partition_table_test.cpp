// Seeded, repeatable damage to the partition tables of the sfdisk-made disks:
// the scan always ends, lists only real NTFS volumes, and loses nothing that
// the damage did not touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "devices/disk_sector.h"
#include "ntfs/boot_sector.h"
#include "devices/partition_scan.h"
#include "platform/file_device.h"

namespace velmora {
namespace {

const std::string kFixtures = VELMORA_DEVICE_FIXTURES;

// A disk image seen through a set of changed bytes; the image itself is only read.
class DamagedDisk : public RawDevice {
 public:
  explicit DamagedDisk(RawDevice& disk) : disk_(disk) {}

  void Flip(std::uint64_t offset, std::byte mask) { changes_[offset] ^= mask; }

  ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> destination) override {
    const ResultCode code = disk_.ReadAt(offset, destination);
    if (code != ERROR_SUCCESS) return code;
    for (auto it = changes_.lower_bound(offset); it != changes_.end() && it->first < offset + destination.size(); ++it) {
      destination[it->first - offset] ^= it->second;
    }
    return ERROR_SUCCESS;
  }

  std::uint64_t Size() const override { return disk_.Size(); }

 private:
  RawDevice& disk_;
  std::map<std::uint64_t, std::byte> changes_;
};

struct Region {
  const char* what;
  std::uint64_t firstSector;
  std::uint64_t sectorCount;
  std::size_t from;  // byte range within each sector
  std::size_t to;
};

struct DamageCase {
  const char* image;
  Region region;
  // Items found before the damaged structure is reached: "title@start".
  std::vector<std::string> kept;
};

std::string Key(const DRIVEPACKET& item) { return item.Title + "@" + std::to_string(item.StartSector); }

class DamagedPartitionTable : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPartitionTable, ScanEndsWithRealVolumesOnly) {
  const DamageCase& c = GetParam();
  std::unique_ptr<FileDevice> image;
  ASSERT_EQ(FileDevice::Open(kFixtures + "/" + c.image, image), ERROR_SUCCESS);
  for (unsigned seed = 0; seed < 60; ++seed) {
    std::mt19937 random(seed);
    DamagedDisk disk(*image);
    for (int flips = 1 + random() % 6; flips > 0; --flips) {
      const std::uint64_t sector = c.region.firstSector + random() % c.region.sectorCount;
      const std::size_t within = c.region.from + random() % (c.region.to - c.region.from);
      disk.Flip(sector * kDiskSectorSize + within, static_cast<std::byte>(1 + random() % 255));
    }
    const auto items = ScanPartitions(disk).items;
    std::vector<std::string> listed;
    for (const DRIVEPACKET& item : items) {
      listed.push_back(Key(item));
      std::vector<std::byte> first(kDiskSectorSize);
      ASSERT_EQ(disk.ReadAt(item.StartSector * kDiskSectorSize, first), ERROR_SUCCESS) << c.region.what << " seed " << seed;
      EXPECT_TRUE(IsNtfsBootSector(first)) << c.region.what << " seed " << seed << " listed " << Key(item);
    }
    for (const std::string& key : c.kept) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end())
          << c.region.what << " seed " << seed << " lost " << key;
    }
  }
}

// mbr_mixed.img: EBRs at 83968, 94208 and 104448; sector 0 numbers its own
// entries first (Drive 0 and Drive 2), the chain then gives 3 and 5.
// gpt_esp_ntfs.img: 147456 sectors; the primary header and entries at 1-33.
INSTANTIATE_TEST_SUITE_P(
    SfdiskDisks, DamagedPartitionTable,
    ::testing::Values(
        DamageCase{"mbr_mixed.img", {"sector 0 table", 0, 1, 0x1BE, 0x200}, {}},
        DamageCase{"mbr_mixed.img", {"first EBR", 83968, 1, 0x1BE, 0x200}, {"NTFS Drive 0@2048", "NTFS Drive 2@116736"}},
        DamageCase{"mbr_mixed.img",
                   {"second EBR", 94208, 1, 0x1BE, 0x200},
                   {"NTFS Drive 0@2048", "NTFS Drive 2@116736", "NTFS Drive 3@86016"}},
        DamageCase{"mbr_mixed.img",
                   {"third EBR", 104448, 1, 0x1BE, 0x200},
                   {"NTFS Drive 0@2048", "NTFS Drive 2@116736", "NTFS Drive 3@86016"}},
        DamageCase{"gpt_esp_ntfs.img", {"protective MBR", 0, 1, 0x1BE, 0x200}, {}},
        DamageCase{"gpt_esp_ntfs.img", {"primary GPT header", 1, 1, 0, 92}, {"NTFS Drive 2@108544"}},
        DamageCase{"gpt_esp_ntfs.img", {"primary GPT entries", 2, 32, 0, 512}, {"NTFS Drive 2@108544"}},
        DamageCase{"gpt_esp_ntfs.img", {"backup GPT header", 147455, 1, 0, 92}, {"NTFS Drive 2@108544"}}),
    [](const ::testing::TestParamInfo<DamageCase>& param) {
      std::string name = std::string(param.param.image).substr(0, 3) + "_" + param.param.region.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace velmora

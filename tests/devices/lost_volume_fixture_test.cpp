// The search for lost volumes on disks partitioned and formatted by the real
// tools, whose tables were then wiped, cut down or damaged
// (fixtures/make_lost_volume_disks.py): every volume must be found where it
// lies, however the table was lost.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "devices/disk_sector.h"
#include "devices/lost_volume_search.h"
#include "devices/partition_scan.h"
#include "fixture_volume.h"
#include "platform/file_device.h"

namespace velmora {
namespace {

struct Found {
  std::uint64_t start;
  std::uint64_t sectors;
  bool inTable;
  std::string label;
  bool byBootSector = true;
  bool byBackup = true;
  bool operator==(const Found&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "{" << f.start << ", " << f.sectors << (f.inTable ? ", in table" : ", lost") << ", \"" << f.label
               << "\"" << (f.byBootSector ? ", boot" : "") << (f.byBackup ? ", backup" : "") << "}";
  }
};

// A disk set and one of its images.
using DiskCase = std::tuple<std::string, std::string>;

// The manifest's volumes of one image, in 512-byte sectors. A volume is in a
// table when the partition scan lists it there. (On the disks whose table was
// lost that is what the manifest says, which the command line's test checks.)
std::vector<Found> ExpectedVolumes(const std::string& fixture, const std::string& image) {
  std::set<std::uint64_t> listed;
  for (const DRIVEPACKET& partition : ScanPartitions((testing::FixtureDir(fixture) / image).string()).items) {
    listed.insert(partition.StartSector);
  }
  std::vector<Found> expected;
  for (const auto& row : testing::ReadFixtureManifest(fixture, "volumes.tsv")) {
    if (row.Text("image") != image) continue;
    const std::uint64_t scale = row.Number("sector_size") / kDiskSectorSize;
    const std::uint64_t start = row.Number("start") * scale;
    expected.push_back({start, row.Number("sectors") * scale, listed.contains(start), row.Text("label")});
  }
  return expected;
}

class LostVolumeFixture : public ::testing::TestWithParam<std::tuple<DiskCase, SearchDepth>> {};

TEST_P(LostVolumeFixture, EveryVolumeIsFoundAtItsTrueStartThroughBothBootSectors) {
  const auto& [disk, depth] = GetParam();
  const auto& [fixture, image] = disk;
  std::unique_ptr<FileDevice> device;
  ASSERT_EQ(FileDevice::Open((testing::FixtureDir(fixture) / image).string(), device), ERROR_SUCCESS);
  LostVolumeSearchOptions options;
  options.depth = depth;
  const auto result = SearchLostVolumes(*device, options);
  std::vector<Found> found;
  for (const FoundVolume& v : result.volumes) {
    found.push_back({v.StartSector, v.SectorCount, v.InPartitionTable(), v.label, v.foundByBootSector,
                     v.foundByBackup});
    EXPECT_EQ(v.Title, v.InPartitionTable() ? "NTFS Drive " + std::to_string(*v.tableDriveNumber)
                                            : "Lost NTFS Drive at sector " + std::to_string(v.StartSector));
  }
  EXPECT_EQ(found, ExpectedVolumes(fixture, image));
  EXPECT_FALSE(result.cutShort);
  EXPECT_EQ(result.unreadableAreas, 0U);
}

std::string FixtureCaseName(const ::testing::TestParamInfo<std::tuple<DiskCase, SearchDepth>>& disk) {
  std::string name = std::get<1>(std::get<0>(disk.param));
  name = name.substr(0, name.find('.'));
  std::erase(name, '_');
  return name + (std::get<1>(disk.param) == SearchDepth::kDeep ? "Deep" : "Quick");
}

INSTANTIATE_TEST_SUITE_P(
    Disks, LostVolumeFixture,
    ::testing::Combine(::testing::Values(DiskCase{"lost_volumes", "mbr_wiped.img"},
                                         DiskCase{"lost_volumes", "mbr_deleted_entry.img"},
                                         DiskCase{"lost_volumes", "gpt_damaged.img"},
                                         DiskCase{"gpt_4kn", "gpt_4kn.img"}),
                       ::testing::Values(SearchDepth::kQuick, SearchDepth::kDeep)),
    FixtureCaseName);

}  // namespace
}  // namespace velmora

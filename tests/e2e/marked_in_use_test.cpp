// Clusters that the bitmap marks in use under a deleted file: held by live
// files where new files took them, or by none where the volume was left
// with bits set that no record accounts for.
#include <gtest/gtest.h>

#include "fixture_volume.h"
#include "mounted_volume.h"
#include "ntfs/cluster_bitmap.h"
#include "search/live_file_clusters.h"
#include "search/row_address.h"

namespace velmora {
namespace {

TEST(MarkedInUse, ClustersThatNoLiveFileHoldsAreToldFromTakenOnes) {
  const auto manifest = testing::ReadManifest("ntfs-1k");
  const auto& wholly = testing::ManifestCase(manifest, "nonresident");  // 10 clusters, all marked
  const auto& partly = testing::ManifestCase(manifest, "fragmented_a");  // its first cluster marked
  const auto& untouched = testing::ManifestCase(manifest, "trip_photo1");
  const auto& live = testing::ManifestCase(manifest, "live_dir_file");
  auto image = testing::ReadWholeFile(testing::FixtureDir("ntfs-1k") / "volume.img");
  std::uint64_t whollyLcn = 0;
  std::uint64_t partlyLcn = 0;
  {
    testing::MountedVolume volume(image);
    StreamPlacement placement;
    ASSERT_EQ(volume.drive.EntryDataPlacement(wholly.entry, placement), ERROR_SUCCESS);
    whollyLcn = placement.runs.Runs().front().lcn;
    ASSERT_EQ(volume.drive.EntryDataPlacement(partly.entry, placement), ERROR_SUCCESS);
    partlyLcn = placement.runs.Runs().front().lcn;
  }
  ASSERT_TRUE(testing::MarkClustersInUse(image, whollyLcn, 10));
  ASSERT_TRUE(testing::MarkClustersInUse(image, partlyLcn, 1));
  testing::MountedVolume volume(std::move(image));
  ClusterBitmap bitmap;
  ASSERT_EQ(bitmap.Load(volume.drive), ERROR_SUCCESS);

  // A live file's own clusters stand for clusters that a file holds.
  const std::vector<FoundRow> rows = {RowOfMftEntry(wholly.entry), RowOfMftEntry(partly.entry), RowOfMftEntry(untouched.entry),
                                      RowOfMftEntry(live.entry)};
  std::vector<const FoundRow*> asked;
  for (const FoundRow& row : rows) asked.push_back(&row);
  EXPECT_EQ(FindMarkedInUseOnly(volume.drive, bitmap, asked), (std::vector<bool>{true, true, false, false}));
}

TEST(MarkedInUse, ClustersThatNewFilesTookAreHeldByThem) {
  auto image = testing::ReadWholeFile(testing::FixtureDir("ntfs-reused") / "volume.img");
  testing::MountedVolume volume(std::move(image));
  ASSERT_EQ(volume.mountCode, ERROR_SUCCESS);
  ClusterBitmap bitmap;
  ASSERT_EQ(bitmap.Load(volume.drive), ERROR_SUCCESS);
  std::vector<FoundRow> rows;
  for (const auto& row : testing::ReadFixtureManifest("ntfs-reused")) {
    if (row.Flag("deleted") && !row.Flag("directory") && row.Number("allocated_now") != 0) {
      rows.push_back(RowOfMftEntry(row.Number("entry")));
    }
  }
  ASSERT_FALSE(rows.empty());
  std::vector<const FoundRow*> asked;
  for (const FoundRow& row : rows) asked.push_back(&row);
  EXPECT_EQ(FindMarkedInUseOnly(volume.drive, bitmap, asked), std::vector<bool>(rows.size(), false));
}

}  // namespace
}  // namespace velmora

// What the files written after a deletion left of the deleted files, on the
// volume whose cluster placement its generator arranged and checked with
// The Sleuth Kit.
#include <gtest/gtest.h>

#include <memory>

#include "fixture_volume.h"
#include "mounted_volume.h"
#include "ntfs/cluster_bitmap.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/utf8_path.h"

namespace velmora {
namespace {

using testing::FixtureDir;

// Opens and mounts the ntfs-reused image and reads its manifest. Failures are recorded with
// EXPECT, and construction goes on.
struct ReusedVolume {
  std::unique_ptr<FileDevice> image;
  CNTFSDrive drive;
  // This member initializer runs before the constructor body.
  std::vector<testing::FixtureRow> manifest = testing::ReadFixtureManifest("ntfs-reused");

  ReusedVolume() {
    EXPECT_EQ(FileDevice::Open(PathToUtf8(FixtureDir("ntfs-reused") / "volume.img"), image), ERROR_SUCCESS);
    EXPECT_EQ(testing::MountVolume(drive, *image), ERROR_SUCCESS);
  }
};

TEST(ReusedVolume, BitmapAgreesWithTheClustersStillAllocated) {
  ReusedVolume volume;
  ClusterBitmap bitmap;
  ASSERT_EQ(bitmap.Load(volume.drive), ERROR_SUCCESS);
  EXPECT_EQ(bitmap.ClusterCount(), volume.drive.ClusterCount());
  std::uint64_t freeClusters = 0;
  // Every free range must begin on a free cluster that follows an in-use cluster or cluster 0. The
  // counts of all the ranges add up to the free total.
  bitmap.ForEachFreeRange([&](std::uint64_t first, std::uint64_t count) {
    EXPECT_FALSE(bitmap.InUse(first));
    EXPECT_TRUE(first == 0 || bitmap.InUse(first - 1));
    freeClusters += count;
    return true;
  });
  // Total clusters minus free clusters must equal a direct count of in-use clusters across the
  // volume.
  EXPECT_EQ(bitmap.ClusterCount() - freeClusters, bitmap.CountInUse(0, bitmap.ClusterCount()));
  for (const auto &row : volume.manifest) {
    if (!row.Flag("deleted") || row.Flag("directory")) continue;
    std::uint64_t inUse = 0;
    // Counts how many of a deleted file's recorded clusters the bitmap now marks in use. If new
    // files took 3 of them, allocated_now must be 3.
    for (const std::uint64_t lcn : row.Numbers("clusters")) inUse += bitmap.InUse(lcn) ? 1 : 0;
    EXPECT_EQ(inUse, row.Number("allocated_now")) << row.Text("path") << "/" << row.Text("name");
  }
}

}  // namespace
}  // namespace velmora

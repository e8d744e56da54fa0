/*
 * Loads $Bitmap from test volumes built in memory and checks how ClusterBitmap reads it: bit n%8
 * of byte n/8 marks cluster n in use, least significant bit first. Clusters past the volume's end
 * or past the bitmap's end count as in use, and so do clusters after a failed load. Each check
 * runs against both a non-resident and a resident bitmap.
 */
#include "ntfs/cluster_bitmap.h"

#include <gtest/gtest.h>

#include <utility>

#include "faulty_device.h"
#include "mounted_volume.h"
#include "ntfs_builder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::EncodeRuns;
using testing::MountedVolume;
using testing::RecordBuilder;
using testing::VolumeBuilder;

// Cluster that holds a non-resident bitmap; LoadFailures also uses it to place its failing read at
// byte 100 * 4096.
constexpr std::uint64_t kBitmapCluster = 100;

// A volume of 255 clusters (the boot sector leaves the last one out, as
// mkntfs does) whose $Bitmap (entry 6) holds `bitmap`, stored in
// cluster 100 or, when `resident`, in the record.
Bytes VolumeWithBitmap(const Bytes &bitmap, bool resident = false) {
  VolumeBuilder v;
  RecordBuilder record;
  record.FileName(u"$Bitmap");
  if (resident) {
    record.ResidentData(bitmap);
  } else {
    // A single run of one cluster at cluster 100; the last argument is the bitmap's size in bytes,
    // 32 for the sample.
    record.NonResidentData(EncodeRuns({{1, kBitmapCluster}}), 0, 0, bitmap.size());
    v.SetCluster(kBitmapCluster, bitmap);
  }
  v.SetRecord(6, record.Build());
  return v.Build();
}

// 0-9 in use, 10-19 free, 20 in use, 21-22 free, the rest in use but for
// 250-255, of which 255 lies past the volume's end.
Bytes SampleBitmap() {
  Bytes bits(32, std::byte{0xFF});
  bits[1] = std::byte{0x03};  // 8, 9 in use; 10-15 free
  bits[2] = std::byte{0xF0};  // 16-19 free, 20-23 in use...
  bits[2] |= std::byte{0x10};
  // 0xF0 & 0x9F leaves 0x90, bits 4 and 7, so only clusters 20 and 23 of this byte stay in use.
  bits[2] &= std::byte{0x9F};  // ...but 21, 22 free
  bits[31] = std::byte{0x03};  // 250-255 free
  return bits;
}

// Collects each free range as (first cluster, count), in the order ForEachFreeRange reports them.
std::vector<std::pair<std::uint64_t, std::uint64_t>> FreeRanges(const ClusterBitmap &bitmap) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  bitmap.ForEachFreeRange([&ranges](std::uint64_t first, std::uint64_t count) {
    ranges.emplace_back(first, count);
    return true;
  });
  return ranges;
}

TEST(ClusterBitmap, ReadsBitsLeastSignificantFirst) {
  for (const bool resident : {false, true}) {
    MountedVolume m(VolumeWithBitmap(SampleBitmap(), resident));
    ASSERT_EQ(m.mountCode, ERROR_SUCCESS);
    ClusterBitmap bitmap;
    ASSERT_EQ(bitmap.Load(m.drive), ERROR_SUCCESS) << resident;
    EXPECT_EQ(bitmap.ClusterCount(), 255U);
    EXPECT_TRUE(bitmap.InUse(9));
    EXPECT_FALSE(bitmap.InUse(10));
    EXPECT_TRUE(bitmap.InUse(20));
    EXPECT_FALSE(bitmap.InUse(22));
    EXPECT_FALSE(bitmap.InUse(254));
    EXPECT_TRUE(bitmap.InUse(255)) << "past the end";
    using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    // Cluster 255 is left out of the last range because it lies past the 255-cluster volume, so
    // that range is 250-254.
    EXPECT_EQ(FreeRanges(bitmap), (Ranges{{10, 10}, {21, 2}, {250, 5}}));
    // The free ranges hold 10 + 2 + 5 = 17 clusters; cluster 255 past the end counts as in use, so
    // 256 - 17.
    EXPECT_EQ(bitmap.CountInUse(0, 256), 256U - 17);
    // Clusters 8 to 22: only 8, 9 and 20 are in use.
    EXPECT_EQ(bitmap.CountInUse(8, 15), 3U);
    EXPECT_EQ(bitmap.CountInUse(250, 10), 5U) << "the clusters past the end count as in use";
    EXPECT_EQ(bitmap.NextInUse(10, 256), 20U);
    // Nothing from 250 to 254 is in use, so the first in-use cluster is 255, which lies past the
    // end.
    EXPECT_EQ(bitmap.NextInUse(250, 256), 255U);
  }
}

TEST(ClusterBitmap, ShortBitmapLeavesTheRestInUse) {
  MountedVolume m(VolumeWithBitmap(Bytes(8, std::byte{0})));  // 64 of 255 clusters
  ClusterBitmap bitmap;
  ASSERT_EQ(bitmap.Load(m.drive), ERROR_SUCCESS);
  // 8 bytes give 64 bits, so the count falls to 64 even though the volume has 255 clusters.
  EXPECT_EQ(bitmap.ClusterCount(), 64U);
  EXPECT_FALSE(bitmap.InUse(63));
  EXPECT_TRUE(bitmap.InUse(64));
  // Clusters 60 to 67: 60-63 are free and 64-67 lie past the bitmap, which makes 4 in use.
  EXPECT_EQ(bitmap.CountInUse(60, 8), 4U);
}

TEST(ClusterBitmap, LoadFailures) {
  {
    VolumeBuilder v;
    v.SetRecord(5, RecordBuilder().FileName(u".").Build());  // no entry 6
    MountedVolume m(v.Build());
    ClusterBitmap bitmap;
    EXPECT_NE(bitmap.Load(m.drive), ERROR_SUCCESS);
    EXPECT_FALSE(bitmap.IsLoaded());
    EXPECT_TRUE(bitmap.InUse(0)) << "nothing is free without a bitmap";
  }
  {
    MountedVolume m(VolumeWithBitmap(SampleBitmap()));
    testing::FaultyDevice faulty(m.device);
    // Fails the first 512-byte sector of cluster 100. Mounting still succeeds, and only loading
    // the bitmap meets the fault.
    faulty.FailRange(kBitmapCluster * 4096, 512);
    CNTFSDrive drive;
    ASSERT_EQ(testing::MountVolume(drive, faulty), ERROR_SUCCESS);
    ClusterBitmap bitmap;
    EXPECT_EQ(bitmap.Load(drive), ERROR_READ_FAULT);
    EXPECT_EQ(bitmap.CountInUse(10, 5), 5U);
  }
  {
    VolumeBuilder v;
    // The run covers one 4096-byte cluster, but the size claims 8192 bytes.
    v.SetRecord(6, RecordBuilder().FileName(u"$Bitmap").NonResidentData(EncodeRuns({{1, 100}}), 0, 0, 8192).Build());
    MountedVolume m(v.Build());
    ClusterBitmap bitmap;
    EXPECT_EQ(bitmap.Load(m.drive), ERROR_FILE_CORRUPT) << "runs shorter than the bitmap";
  }
}

}  // namespace
}  // namespace velmora

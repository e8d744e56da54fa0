// The listing run that both front ends share, and the one read of the free
// space that its searches share.
#include "search/listing_run.h"

#include <gtest/gtest.h>

#include <atomic>

#include "faulty_device.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs_builder.h"
#include "search/cluster_area.h"
#include "search/free_space_reader.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::RecordBuilder;
using testing::VolumeBuilder;

constexpr std::uint64_t kFreeCluster = 200;
constexpr std::uint64_t kTakenCluster = 210;

// An earlier file system's record of a file, with its own number in its header.
Bytes OldRecord(std::u16string_view name, std::uint32_t number) {
  Bytes record = RecordBuilder()
                     .StandardInformation(1, 2, 3, 4)
                     .FileName(name, 1, ntfs_layout::file_attribute::kArchive, 0, testing::kRootReference)
                     .Build(false);
  testing::Put32(record, ntfs_layout::record::kRecordNumber, number);
  testing::ApplyFixupsForDisk(record);
  return record;
}

// A deleted file in the MFT, and two older records outside it: one in a
// cluster that the bitmap marks free, one in a cluster it marks in use.
// Without `bitmap` the volume has none that can be read.
Bytes Volume(bool bitmap) {
  VolumeBuilder v;
  v.SetRecord(FirstScannedEntry, RecordBuilder()
                      .InUse(false)
                      .StandardInformation(1, 2, 3, 4)
                      .FileName(u"mft.txt", 1, ntfs_layout::file_attribute::kArchive, 0, testing::kRootReference)
                      .Build());
  v.SetCluster(kFreeCluster, OldRecord(u"free.txt", 80));
  v.SetCluster(kTakenCluster, OldRecord(u"taken.txt", 81));
  if (bitmap) {
    Bytes bits(v.totalClusters / 8, std::byte{0xFF});
    bits[kFreeCluster / 8] &= ~std::byte(1U << (kFreeCluster % 8));
    v.SetRecord(ClusterBitmap::kBitmapEntry, RecordBuilder().FileName(u"$Bitmap").ResidentData(bits).Build());
  }
  return v.Build();
}

TEST(ListingRun, TheFreeSpaceFollowsTheWalkWhenAskedFor) {
  struct Case {
    const char* name;
    bool bitmap;
    ListingOptions options;
    bool abort;
    std::vector<std::string> rows;
    bool freeSpaceRead;
  };
  const auto options = [](bool deep, bool wholeVolume) {
    ListingOptions listing;
    listing.deep = deep;
    listing.wholeVolume = wholeVolume;
    return listing;
  };
  const Case cases[] = {
      {"the MFT alone", true, options(false, false), false, {"mft.txt"}, false},
      {"deep: the free clusters", true, options(true, false), false, {"mft.txt", "free.txt"}, true},
      {"deep, whole volume", true, options(true, true), false, {"mft.txt", "free.txt", "taken.txt"}, true},
      {"deep without a bitmap: every cluster", false, options(true, false), false,
       {"mft.txt", "free.txt", "taken.txt"}, true},
      {"deep, the walk aborted", true, options(true, false), true, {"mft.txt"}, false},
  };
  for (const Case& c : cases) {
    testing::MountedVolume mounted(Volume(c.bitmap));
    ASSERT_EQ(mounted.mountCode, ERROR_SUCCESS);
    RowStore rows;
    ClusterBitmap bitmap;
    std::atomic<bool> abortRequested{c.abort};
    ListingCallbacks callbacks;
    callbacks.walk.abortRequested = &abortRequested;
    int walksDone = 0;
    callbacks.onWalkDone = [&](const ListingOutcome& sofar) {
      ++walksDone;
      EXPECT_FALSE(sofar.freeSpace) << c.name;
    };
    const ListingOutcome outcome = ListingRun(mounted.drive, rows, bitmap).Run(c.options, callbacks);
    std::vector<std::string> names;
    for (const FoundRow& row : rows.Rows()) names.push_back(row.fileName);
    EXPECT_EQ(names, c.rows) << c.name;
    EXPECT_EQ(walksDone, 1) << c.name;
    EXPECT_EQ(outcome.bitmapCode == ERROR_SUCCESS, c.bitmap) << c.name;
    EXPECT_EQ(outcome.freeSpace.has_value(), c.freeSpaceRead) << c.name;
    EXPECT_EQ(outcome.deep.has_value(), c.freeSpaceRead) << c.name;
    EXPECT_EQ(outcome.Aborted(), c.abort) << c.name;
    EXPECT_EQ(outcome.Complete(), !c.abort) << c.name;
  }
}

// Keeps what it was given: each chunk's offset and a sum of its bytes.
class ChunkRecorder final : public ChunkConsumer {
 public:
  struct Chunk {
    std::uint64_t offset;
    std::size_t size;
    std::uint64_t sum;
    bool operator==(const Chunk&) const = default;
  };

  void Take(std::uint64_t offset, ByteSpan chunk) override {
    std::uint64_t sum = 0;
    for (std::byte b : chunk) sum = sum * 31 + std::to_integer<std::uint64_t>(b);
    chunks.push_back({offset, chunk.size(), sum});
  }

  std::vector<Chunk> chunks;
};

TEST(FreeSpaceReader, EveryConsumerTakesEveryChunkOfTheOneRead) {
  VolumeBuilder v;
  v.totalClusters = 2 * FreeSpaceReader::kChunkBytes / 4096 + 16;
  v.SetCluster(FreeSpaceReader::kChunkBytes / 4096 + 1, OldRecord(u"late.txt", 81));
  testing::MountedVolume mounted(v.Build());
  ChunkRecorder first;
  ChunkRecorder second;
  FreeSpaceReader reader(mounted.drive);
  reader.AddConsumer(first);
  reader.AddConsumer(second);
  const FreeSpaceOutcome read = reader.Run(FreeSpaceArea(mounted.drive, WholeVolume(mounted.drive)), {});
  EXPECT_EQ(first.chunks, second.chunks);
  ASSERT_GE(first.chunks.size(), 3U);
  std::uint64_t taken = 0;
  for (std::size_t i = 0; i < first.chunks.size(); ++i) {
    if (i > 0) {
      EXPECT_GT(first.chunks[i].offset, first.chunks[i - 1].offset);
    }
    EXPECT_LE(first.chunks[i].size, FreeSpaceReader::kChunkBytes);
    taken += first.chunks[i].size;
  }
  EXPECT_EQ(taken, read.bytesTotal);
  EXPECT_EQ(read.bytesDone, read.bytesTotal);
}

// A bad sector costs the deep listing that sector alone: the older record
// in the same cluster is still found.
TEST(FreeSpaceReader, AnUnreadableSectorCostsOnlyItsSector) {
  MemoryDevice image(Volume(true));
  testing::FaultyDevice failing(image);
  constexpr std::uint64_t kSector = 512;
  // The free cluster's last sector, past the record at its start.
  failing.FailRange((kFreeCluster + 1) * 4096 - kSector, kSector);
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, failing), ERROR_SUCCESS);
  RowStore rows;
  ClusterBitmap bitmap;
  ListingOptions options;
  options.deep = true;
  const ListingOutcome outcome = ListingRun(drive, rows, bitmap).Run(options, {});
  ASSERT_TRUE(outcome.freeSpace);
  EXPECT_EQ(outcome.freeSpace->unreadableBytes, kSector);
  std::vector<std::string> names;
  for (const FoundRow& row : rows.Rows()) names.push_back(row.fileName);
  EXPECT_EQ(names, (std::vector<std::string>{"mft.txt", "free.txt"}));
}

}  // namespace
}  // namespace velmora

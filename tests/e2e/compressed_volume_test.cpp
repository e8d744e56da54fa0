// The reader against volumes whose files ntfs-3g wrote compressed: every
// file, deleted or live, reads back decompressed exactly as written.
#include <gtest/gtest.h>

#include <algorithm>

#include "compressed_fixture.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/utf8_path.h"

namespace velmora {
namespace {

using testing::CompressedExpectedData;
using testing::CompressedVolumeDir;

class CompressedVolume : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_EQ(FileDevice::Open(PathToUtf8(CompressedVolumeDir(GetParam()) / "volume.img"), device_), ERROR_SUCCESS);
    ASSERT_EQ(testing::MountVolume(drive_, *device_), ERROR_SUCCESS);
    rows_ = testing::ReadCompressedManifest(GetParam());
  }

  std::unique_ptr<FileDevice> device_;
  CNTFSDrive drive_;
  std::vector<testing::CompressedCase> rows_;
};

TEST_P(CompressedVolume, EveryFileReadsBackExactly) {
  // A unit at a time: the largest piece a sink is handed.
  const std::size_t unitBytes = 16 * std::size_t{drive_.ClusterSize()};
  std::string kinds;
  for (const auto& row : rows_) {
    SCOPED_TRACE(row.caseName + " " + row.kinds);
    const std::vector<std::byte> expected = CompressedExpectedData(GetParam(), row.entry);
    std::vector<std::byte> whole;
    ASSERT_EQ(drive_.ReadEntryData(row.entry, whole), ERROR_SUCCESS);
    EXPECT_EQ(whole, expected);

    std::vector<std::byte> streamed;
    std::size_t largestChunk = 0;
    ASSERT_EQ(drive_.ReadEntryData(row.entry, [&](ByteSpan chunk) {
      largestChunk = std::max(largestChunk, chunk.size());
      streamed.insert(streamed.end(), chunk.begin(), chunk.end());
      return ERROR_SUCCESS;
    }), ERROR_SUCCESS);
    EXPECT_EQ(streamed, expected);
    EXPECT_LE(largestChunk, unitBytes);
    kinds += row.kinds;
  }
  // The volume still shows every way a unit is stored, deleted files and live ones.
  for (const char kind : {'C', 'U', 'S'}) EXPECT_NE(kinds.find(kind), std::string::npos) << kind;
  EXPECT_TRUE(std::ranges::any_of(rows_, [](const auto& row) { return row.deleted; }));
  EXPECT_TRUE(std::ranges::any_of(rows_, [](const auto& row) { return !row.deleted; }));
}

TEST_P(CompressedVolume, EntryInfoTellsCompressedData) {
  for (const auto& row : rows_) {
    SCOPED_TRACE(row.caseName);
    ENTRYINFO info;
    ASSERT_EQ(drive_.GetEntryInfo(row.entry, info), ERROR_SUCCESS);
    EXPECT_EQ(info.FileName, row.name);
    EXPECT_EQ(info.Deleted, row.deleted ? 1 : 0);
    EXPECT_EQ(info.DataSize, row.size);
    EXPECT_TRUE(info.DataFlags & ntfs_layout::attribute::kFlagCompressed);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, CompressedVolume, ::testing::ValuesIn(testing::CompressedVolumes()));

}  // namespace
}  // namespace velmora

// The reader against volumes that the real NTFS implementation made: every
// file written and deleted there reads back exactly.
#include <gtest/gtest.h>

#include "fixture_volume.h"
#include "mounted_volume.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/utf8_path.h"

namespace velmora {
namespace {

using testing::ExpectedData;
using testing::FixtureDir;

// Each test runs once for every fixture volume name. SetUp opens that volume's image, mounts it
// and loads its manifest, so every test body starts on a mounted drive.
class FixtureReader : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp ends the test before its body runs, so no test reads from an
    // unopened or unmounted drive.
    ASSERT_EQ(FileDevice::Open(PathToUtf8(FixtureDir(GetParam()) / "volume.img"), device_), ERROR_SUCCESS);
    ASSERT_EQ(testing::MountVolume(drive_, *device_), ERROR_SUCCESS);
    rows_ = testing::ReadManifest(GetParam());
  }

  std::unique_ptr<FileDevice> device_;
  CNTFSDrive drive_;
  std::vector<testing::ManifestRow> rows_;
};

TEST_P(FixtureReader, EveryFileReadsBackExactly) {
  for (const auto& row : rows_) {
    // Directory rows have no data to compare, so only file rows are read back.
    if (row.directory) continue;
    SCOPED_TRACE(row.caseName);
    std::vector<std::byte> data;
    ASSERT_EQ(drive_.ReadEntryData(row.entry, data), ERROR_SUCCESS);
    EXPECT_EQ(data, ExpectedData(GetParam(), row.entry));
    // Each named stream arrives through a callback in chunks. Appending every chunk in order
    // rebuilds the whole stream, which is then compared with the expected bytes.
    for (const std::string& stream : row.streams) {
      std::vector<std::byte> streamData;
      ASSERT_EQ(drive_.ReadEntryStream(row.entry, stream, [&](ByteSpan chunk) {
        streamData.insert(streamData.end(), chunk.begin(), chunk.end());
        return ERROR_SUCCESS;
      }), ERROR_SUCCESS) << stream;
      EXPECT_EQ(streamData, ExpectedData(GetParam(), row.entry, stream)) << stream;
    }
  }
}

TEST_P(FixtureReader, EntryInfoMatchesTheManifest) {
  for (const auto& row : rows_) {
    SCOPED_TRACE(row.caseName);
    ENTRYINFO info;
    ASSERT_EQ(drive_.GetEntryInfo(row.entry, info), ERROR_SUCCESS);
    EXPECT_EQ(info.FileName, row.name);
    // The drive reports Deleted as an integer, so the manifest's flag is turned into 1 or 0.
    EXPECT_EQ(info.Deleted, row.deleted ? 1 : 0);
    EXPECT_EQ(info.Attributes, row.attributes);
    EXPECT_EQ(info.Clusters, row.clusters);
    EXPECT_EQ(info.CreationTime, row.creation);
    EXPECT_EQ(info.ModificationTime, row.modification);
    EXPECT_EQ(info.MftChangeTime, row.mftChange);
    EXPECT_EQ(info.AccessTime, row.access);
    EXPECT_EQ(info.DataSize, row.size);
  }
}

TEST_P(FixtureReader, WalksToTheEndOfTheMft) {
  // Each fixture volume holds 90 MFT records, numbered 0 to 89. Record 89 is the last one that
  // reads, and asking for 90 gives ERROR_NO_MORE_FILES.
  EXPECT_EQ(drive_.EntryCount(), 90U);
  ENTRYINFO info;
  EXPECT_EQ(drive_.GetEntryInfo(89, info), ERROR_SUCCESS);
  EXPECT_EQ(drive_.GetEntryInfo(90, info), ERROR_NO_MORE_FILES);
  // Record 16 still reads successfully, but with an empty name.
  EXPECT_EQ(drive_.GetEntryInfo(16, info), ERROR_SUCCESS);
  EXPECT_EQ(info.FileName, "");
}

INSTANTIATE_TEST_SUITE_P(Volumes, FixtureReader, ::testing::ValuesIn(testing::FixtureVolumes()));

}  // namespace
}  // namespace velmora

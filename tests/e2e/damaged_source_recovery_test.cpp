// Recovery from a failing or cut-short source, on the fixture volumes seen
// through a FaultyDevice: a sector that cannot be read costs that sector of
// the file and no more, the file is kept at its real size and labelled
// partial, and a disk that vanishes ends the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "faulty_device.h"
#include "fixture_volume.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "platform/memory_device.h"
#include "recovery/recover_entry.h"
#include "recovery/recovery_pass.h"
#include "remove_tree.h"
#include "test_system.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedData;
using testing::FaultyDevice;
using testing::ManifestCase;
using testing::ReadManifest;
using testing::ReadWholeFile;

// Where each sector of a file's data lies on the image, found by its bytes
// (the fixture files hold text that names its own offsets, or random bytes,
// so every sector's bytes are found once).
std::vector<std::uint64_t> LocateSectors(const std::vector<std::byte>& image, const std::vector<std::byte>& data,
                                         std::uint64_t sectorSize) {
  std::vector<std::uint64_t> where;
  for (std::uint64_t from = 0; from < data.size(); from += sectorSize) {
    const std::uint64_t length = std::min<std::uint64_t>(sectorSize, data.size() - from);
    std::uint64_t found = UINT64_MAX;
    for (std::uint64_t at = 0; at + sectorSize <= image.size(); at += sectorSize) {
      if (std::memcmp(image.data() + at, data.data() + from, length) == 0) {
        found = at;
        break;
      }
    }
    where.push_back(found);
  }
  return where;
}

// A fixture volume in memory behind a FaultyDevice, mounted, with one of its
// deleted files located sector by sector.
class DamagedSource : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    image_ = MemoryDevice(ReadWholeFile(testing::FixtureDir(GetParam()) / "volume.img"));
    sectorSize_ = *ReadU16(image_.Bytes(), ntfs_layout::boot_sector::kBytesPerSector);
    faulty_ = std::make_unique<FaultyDevice>(image_);
    ASSERT_EQ(testing::MountVolume(drive_, *faulty_), ERROR_SUCCESS);
    out_ = testing::TempPath("damaged-" + GetParam());
    testing::RemoveTree(out_);
    ASSERT_EQ(folder_.Open(out_, true), ERROR_SUCCESS);
  }
  void TearDown() override { testing::RemoveTree(out_); }

  // The file of manifest case `caseName`: its entry, bytes and sectors.
  void Choose(const std::string& caseName) {
    entry_ = ManifestCase(ReadManifest(GetParam()), caseName).entry;
    data_ = ExpectedData(GetParam(), entry_);
    sectors_ = LocateSectors(image_.Bytes(), data_, sectorSize_);
    ASSERT_EQ(std::count(sectors_.begin(), sectors_.end(), UINT64_MAX), 0) << "a sector of the file was not found";
  }

  // Zeros sector `index` of the file's bytes in `bytes`; returns how many bytes that was.
  std::uint64_t ZeroSector(std::vector<std::byte>& bytes, std::size_t index) const {
    const std::size_t from = index * sectorSize_;
    const std::size_t to = std::min<std::size_t>(from + sectorSize_, bytes.size());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to),
              std::byte{0});
    return to - from;
  }

  MemoryDevice image_;
  std::uint32_t sectorSize_ = 0;
  std::unique_ptr<FaultyDevice> faulty_;
  CNTFSDrive drive_;
  OutputFolder folder_;
  fs::path out_;
  std::uint64_t entry_ = 0;
  std::vector<std::byte> data_;
  std::vector<std::uint64_t> sectors_;
};

TEST_P(DamagedSource, AnUnreadableSectorInTheDataIsWrittenAsZerosAndTheFileIsPartial) {
  Choose("fragmented_a");  // 99,304 bytes in 25 runs
  const std::size_t middle = sectors_.size() / 2;
  faulty_->FailRange(sectors_[middle], sectorSize_);
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(entry_), folder_);
  ASSERT_EQ(outcome.State(), RecoveryState::kPartial) << outcome.reason;
  EXPECT_EQ(outcome.unreadableBytes, sectorSize_);
  EXPECT_EQ(outcome.reason, std::to_string(sectorSize_) + " bytes could not be read (zeros written)");
  std::vector<std::byte> expected = data_;
  ZeroSector(expected, middle);
  EXPECT_EQ(ReadWholeFile(outcome.path), expected);
}

TEST_P(DamagedSource, ASectorThatFailsAndThenReadsGivesTheWholeFile) {
  Choose("nonresident");
  faulty_->FailRange(sectors_[3], sectorSize_, ERROR_READ_FAULT, 2);
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(entry_), folder_);
  ASSERT_EQ(outcome.State(), RecoveryState::kWritten) << outcome.reason;
  EXPECT_EQ(ReadWholeFile(outcome.path), data_);
}

// Only where a sector is smaller than a cluster does the last cluster of a
// file hold sectors wholly past its end.
TEST_P(DamagedSource, AnUnreadableSectorInTheSlackAfterTheEndCostsNothing) {
  Choose("nonresident");  // 40,000 bytes: the last 4 KiB cluster holds 3,136 of them
  const std::uint64_t slack = sectors_.back() + sectorSize_;
  if (slack % drive_.ClusterSize() == 0) GTEST_SKIP() << "no sector of slack in the last cluster";
  faulty_->FailRange(slack, sectorSize_);
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(entry_), folder_);
  ASSERT_EQ(outcome.State(), RecoveryState::kWritten) << outcome.reason;
  EXPECT_EQ(ReadWholeFile(outcome.path), data_);
}

TEST_P(DamagedSource, AnImageCutShortInsideTheDataGivesAPartialFileOfTheRealSize) {
  Choose("nonresident");
  // Cut inside sector 5 of the file: it and every sector of the file that
  // lies further on are gone.
  const std::uint64_t cut = sectors_[5] + sectorSize_ / 2;
  faulty_->CutAt(cut);
  std::vector<std::byte> expected = data_;
  std::uint64_t lost = 0;
  for (std::size_t i = 0; i < sectors_.size(); ++i) {
    if (sectors_[i] + sectorSize_ > cut) lost += ZeroSector(expected, i);
  }
  ASSERT_GT(lost, 0U);
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(entry_), folder_);
  ASSERT_EQ(outcome.State(), RecoveryState::kPartial) << outcome.reason;
  EXPECT_EQ(outcome.unreadableBytes, lost);
  EXPECT_EQ(ReadWholeFile(outcome.path), expected);
}

TEST_P(DamagedSource, AFileOfWhichNothingCanBeReadFailsAndLeavesNothing) {
  Choose("nonresident");
  for (const std::uint64_t sector : sectors_) faulty_->FailRange(sector, sectorSize_);
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(entry_), folder_);
  EXPECT_EQ(outcome.State(), RecoveryState::kFailed);
  EXPECT_EQ(outcome.code, ERROR_READ_FAULT);
  EXPECT_TRUE(fs::is_empty(out_));
}

TEST_P(DamagedSource, APassCountsPartialFilesApartAndStopsWhenTheDiskVanishes) {
  const auto manifest = ReadManifest(GetParam());
  std::vector<RecoveryItem> items;
  for (const char* caseName : {"nonresident", "fragmented_a", "fragmented_b", "trip_photo1", "trip_day2_photo2"}) {
    const auto& row = ManifestCase(manifest, caseName);
    items.push_back({row.entry, row.name});
  }
  Choose("nonresident");
  faulty_->FailRange(sectors_[1], sectorSize_);
  std::uint64_t readsBeforeVanishing = 0;
  RecoveryCallbacks callbacks;
  callbacks.onDone = [&](std::size_t position, const RecoveryItem&, const RecoveryOutcome&) {
    // The disk is unplugged while the second file is written.
    if (position == 1) {
      readsBeforeVanishing = faulty_->ReadCount();
      faulty_->VanishAfter(2);
    }
    return true;
  };
  RecoveryTally tally;
  RecoverEntries(RowReader(drive_), folder_, items, callbacks, tally);
  EXPECT_EQ(tally.end, RecoveryEnd::kDeviceGone);
  EXPECT_EQ(tally.partial, 1U);
  EXPECT_EQ(tally.written, 0U);
  EXPECT_EQ(tally.failed, 1U);
  EXPECT_EQ(tally.notAttempted, 3U);
  // The partial file is kept; the one cut off by the vanished disk left nothing.
  std::vector<std::string> names;
  for (const auto& file : fs::directory_iterator(out_)) names.push_back(file.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"random.bin"});
  EXPECT_LT(faulty_->ReadCount() - readsBeforeVanishing, 10U) << "reading went on after the disk was gone";
}

INSTANTIATE_TEST_SUITE_P(Volumes, DamagedSource, ::testing::ValuesIn(testing::FixtureVolumes()));

}  // namespace
}  // namespace velmora

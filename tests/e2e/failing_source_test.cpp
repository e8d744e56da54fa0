// The fixture volumes read through a device that fails as failing disks and
// damaged images do: a read error costs only the records it hits, a read that
// fails once costs nothing, and the copies NTFS keeps (the backup boot sector,
// $MFTMirr) stand in for damaged originals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "faulty_device.h"
#include "fixture_volume.h"
#include "mounted_volume.h"
#include "ntfs/layout.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "platform/resilient_read.h"
#include "platform/utf8_path.h"
#include "recovery/output_folder.h"
#include "recovery/recover_entry.h"
#include "remove_tree.h"
#include "search/volume_scan.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::FaultyDevice;
using testing::FixtureDir;

struct Listing {
  ResultCode mountCode = ERROR_SUCCESS;
  bool usedBackupBootSector = false;
  bool usedMftMirror = false;
  ScanOutcome outcome;
  std::map<std::uint64_t, FoundRow> rows;  // by entry number
  std::map<std::uint64_t, std::string> paths;
};

Listing List(CNTFSDrive& drive, RawDevice& device) {
  Listing listing;
  listing.mountCode = testing::MountVolume(drive, device);
  listing.usedBackupBootSector = drive.UsedBackupBootSector();
  listing.usedMftMirror = drive.UsedMftMirror();
  if (listing.mountCode != ERROR_SUCCESS) return listing;
  RowStore rows;
  listing.outcome = VolumeScan(drive, rows).Run({});
  for (const FoundRow& row : rows.Rows()) {
    listing.rows.emplace(row.entryNumber, row);
    listing.paths.emplace(row.entryNumber, rows.Folder(row.folderId));
  }
  return listing;
}

std::set<std::uint64_t> Entries(const Listing& listing) {
  std::set<std::uint64_t> entries;
  for (const auto& [entry, row] : listing.rows) entries.insert(entry);
  return entries;
}

class FailingSource : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_EQ(FileDevice::Open(PathToUtf8(FixtureDir(GetParam()) / "volume.img"), image_), ERROR_SUCCESS);
    CNTFSDrive drive;
    baseline_ = List(drive, *image_);
    ASSERT_EQ(baseline_.mountCode, ERROR_SUCCESS);
    ASSERT_TRUE(baseline_.outcome.Complete());
    ASSERT_EQ(baseline_.rows.size(), 19U);
    recordSize_ = drive.RecordSize();
    clusterSize_ = drive.ClusterSize();
    std::vector<std::byte> boot(512);
    ASSERT_EQ(image_->ReadAt(0, boot), ERROR_SUCCESS);
    mftOffset_ = *ReadU64(boot, ntfs_layout::boot_sector::kMftCluster) * clusterSize_;
    manifest_ = testing::ReadManifest(GetParam());
  }

  std::uint64_t RecordOffset(std::uint64_t entry) const { return mftOffset_ + entry * recordSize_; }
  std::uint64_t Entry(const std::string& caseName) const { return testing::ManifestCase(manifest_, caseName).entry; }

  // Every listed entry but `lost` is listed as before, and reads back exactly.
  void ExpectAllBut(const Listing& listing, CNTFSDrive& drive, const std::set<std::uint64_t>& lost) {
    std::set<std::uint64_t> expected;
    for (const auto& [entry, row] : baseline_.rows) {
      if (!lost.contains(entry)) expected.insert(entry);
    }
    EXPECT_EQ(Entries(listing), expected);
    for (std::uint64_t entry : expected) {
      std::vector<std::byte> data;
      EXPECT_EQ(drive.ReadEntryData(entry, data), ERROR_SUCCESS) << entry;
      EXPECT_EQ(data, testing::ExpectedData(GetParam(), entry)) << entry;
    }
  }

  std::unique_ptr<FileDevice> image_;
  Listing baseline_;
  std::uint32_t recordSize_ = 0;
  std::uint32_t clusterSize_ = 0;
  std::uint64_t mftOffset_ = 0;
  std::vector<testing::ManifestRow> manifest_;
};

TEST_P(FailingSource, AnUnreadableSectorCostsOnlyTheRecordItLiesIn) {
  const std::uint64_t victim = Entry("nonresident");
  FaultyDevice device(*image_);
  device.FailRange(RecordOffset(victim) + recordSize_ - 512, 512);
  CNTFSDrive drive;
  const Listing listing = List(drive, device);
  ASSERT_EQ(listing.mountCode, ERROR_SUCCESS);
  EXPECT_EQ(listing.outcome.code, ERROR_SUCCESS);
  EXPECT_EQ(listing.outcome.unreadableRecords, std::vector<std::uint64_t>{victim});
  EXPECT_FALSE(listing.outcome.Complete());
  EXPECT_EQ(listing.outcome.deletedCount, baseline_.outcome.deletedCount - 1);
  ExpectAllBut(listing, drive, {victim});
  // Restoring all of them writes every other file whole.
  const fs::path out = fs::temp_directory_path() / ("velmora-failing-" + GetParam());
  testing::RemoveTree(out);
  OutputFolder folder;
  ASSERT_EQ(folder.Open(out, true), ERROR_SUCCESS);
  for (const auto& [entry, row] : listing.rows) {
    const RecoveryOutcome outcome = RecoverRow(RowReader(drive), RowOfMftEntry(entry), folder);
    ASSERT_TRUE(outcome.Written()) << entry << ": " << outcome.reason;
    EXPECT_EQ(testing::ReadWholeFile(outcome.path), testing::ExpectedData(GetParam(), entry)) << entry;
  }
  // The record itself still says it cannot be read, not that it is no record.
  ENTRYINFO info;
  EXPECT_EQ(drive.GetEntryInfo(victim, info), ERROR_READ_FAULT);
  testing::RemoveTree(out);
}

TEST_P(FailingSource, ScatteredBadSectorsCostOnlyTheirRecords) {
  // A never-used record, a live folder, the folder of two listed files, a
  // deleted file and a deleted folder.
  const std::set<std::uint64_t> hit = {40, Entry("live_dir"), Entry("alpha_dir"), Entry("fragmented_a"),
                                       Entry("trip_day2_dir")};
  FaultyDevice device(*image_);
  for (std::uint64_t entry : hit) device.FailRange(RecordOffset(entry), 512);
  CNTFSDrive drive;
  const Listing listing = List(drive, device);
  ASSERT_EQ(listing.mountCode, ERROR_SUCCESS);
  EXPECT_EQ(listing.outcome.unreadableRecords, std::vector<std::uint64_t>(hit.begin(), hit.end()));
  ExpectAllBut(listing, drive, {Entry("fragmented_a")});
  // A file whose folder cannot be read keeps its row; only its path is lost.
  EXPECT_EQ(listing.paths.at(Entry("same_name_alpha")), "?");
  EXPECT_EQ(listing.paths.at(Entry("same_name_beta")), "beta");
}

TEST_P(FailingSource, ReadsThatFailAndThenSucceedLoseNothing) {
  for (unsigned times : {1U, kReadAttempts - 1}) {
    FaultyDevice device(*image_);
    // The boot sector, the MFT's first record, the whole MFT and a file's data.
    device.FailRange(0, 512, ERROR_READ_FAULT, times);
    device.FailRange(mftOffset_, 90ULL * recordSize_, ERROR_READ_FAULT, times);
    CNTFSDrive drive;
    const Listing listing = List(drive, device);
    ASSERT_EQ(listing.mountCode, ERROR_SUCCESS) << times;
    EXPECT_FALSE(listing.usedBackupBootSector);
    EXPECT_FALSE(listing.usedMftMirror);
    EXPECT_TRUE(listing.outcome.Complete()) << times;
    ExpectAllBut(listing, drive, {});
    EXPECT_GT(device.FailedReads(), 0U);
  }
}

TEST_P(FailingSource, TheBackupBootSectorStandsInForTheFirst) {
  for (const bool unreadable : {true, false}) {
    FaultyDevice device(*image_);
    if (unreadable) {
      device.FailRange(0, 512);
    } else {
      device.ZeroRange(0, 512);
    }
    CNTFSDrive drive;
    const Listing listing = List(drive, device);
    ASSERT_EQ(listing.mountCode, ERROR_SUCCESS) << unreadable;
    EXPECT_TRUE(listing.usedBackupBootSector);
    EXPECT_TRUE(listing.outcome.Complete());
    ExpectAllBut(listing, drive, {});
    // Without the backup too, the first sector's own fault is told.
    device.ZeroRange(image_->Size() - 4096, 4096);
    EXPECT_EQ(testing::MountVolume(drive, device), unreadable ? ERROR_READ_FAULT : ERROR_INVALID_DRIVE);
    EXPECT_FALSE(drive.UsedBackupBootSector());
  }
}

TEST_P(FailingSource, MftMirrStandsInForTheMftsFirstRecord) {
  for (const bool unreadable : {true, false}) {
    FaultyDevice device(*image_);
    if (unreadable) {
      device.FailRange(mftOffset_, 512);
    } else {
      device.ZeroRange(mftOffset_, recordSize_);
    }
    CNTFSDrive drive;
    const Listing listing = List(drive, device);
    ASSERT_EQ(listing.mountCode, ERROR_SUCCESS) << unreadable;
    EXPECT_TRUE(listing.usedMftMirror);
    EXPECT_FALSE(listing.usedBackupBootSector);
    EXPECT_TRUE(listing.outcome.Complete());
    ExpectAllBut(listing, drive, {});
    // Records 0 to 3 come from the mirror.
    ENTRYINFO info;
    ASSERT_EQ(drive.GetEntryInfo(0, info), ERROR_SUCCESS);
    EXPECT_EQ(info.FileName, "$MFT");
  }
}

TEST_P(FailingSource, AnImageCutInsideTheMftListsWhatItHolds) {
  const std::uint64_t cutRecord = Entry("fragmented_b");
  FaultyDevice device(*image_);
  device.CutAt(RecordOffset(cutRecord) + 512);
  CNTFSDrive drive;
  const Listing listing = List(drive, device);
  ASSERT_EQ(listing.mountCode, ERROR_SUCCESS);
  EXPECT_EQ(listing.outcome.code, ERROR_SUCCESS);
  EXPECT_EQ(listing.outcome.cutAtRecord, cutRecord);
  EXPECT_EQ(listing.outcome.totalRecords, 90U);
  EXPECT_TRUE(listing.outcome.unreadableRecords.empty()) << "the records past the cut are not damage";
  std::set<std::uint64_t> before;
  for (const auto& [entry, row] : baseline_.rows) {
    if (entry < cutRecord) before.insert(entry);
  }
  EXPECT_EQ(Entries(listing), before);
}

TEST_P(FailingSource, AVanishedDeviceEndsTheWalkAndKeepsWhatWasFound) {
  // Mounting reads a few times; the walk's first window read is the last that works.
  FaultyDevice counting(*image_);
  CNTFSDrive probe;
  ASSERT_EQ(testing::MountVolume(probe, counting), ERROR_SUCCESS);
  const std::uint64_t mountReads = counting.ReadCount();

  FaultyDevice device(*image_);
  device.VanishAfter(mountReads);
  CNTFSDrive drive;
  const Listing listing = List(drive, device);
  ASSERT_EQ(listing.mountCode, ERROR_SUCCESS);
  EXPECT_TRUE(listing.outcome.deviceGone);
  EXPECT_EQ(listing.outcome.code, ERROR_DEV_NOT_EXIST);
  EXPECT_TRUE(listing.rows.empty());
  EXPECT_LE(device.ReadCount(), mountReads + kGoneAfterFailures) << "no read once the device is known gone";
}

INSTANTIATE_TEST_SUITE_P(Volumes, FailingSource, ::testing::Values("ntfs-1k", "ntfs-4k"));

// Volumes ntfs-3g made that need the copies and the attribute lists.
struct NewerFixture {
  Listing listing;
  std::vector<testing::FixtureRow> manifest;
  std::unique_ptr<FileDevice> image;
  CNTFSDrive drive;

  explicit NewerFixture(const std::string& name) {
    EXPECT_EQ(FileDevice::Open(PathToUtf8(FixtureDir(name) / "volume.img"), image), ERROR_SUCCESS);
    listing = List(drive, *image);
    manifest = testing::ReadFixtureManifest(name);
  }

  // The deleted files of the manifest by entry: name and path.
  std::map<std::uint64_t, std::pair<std::string, std::string>> DeletedFiles() const {
    std::map<std::uint64_t, std::pair<std::string, std::string>> files;
    for (const auto& row : manifest) {
      if (row.Flag("deleted") && !row.Flag("directory")) files[row.Number("entry")] = {row.Text("name"), row.Text("path")};
    }
    return files;
  }
  std::map<std::uint64_t, std::pair<std::string, std::string>> Listed() const {
    std::map<std::uint64_t, std::pair<std::string, std::string>> files;
    for (const auto& [entry, row] : listing.rows) files[entry] = {row.fileName, listing.paths.at(entry)};
    return files;
  }
  void ExpectDataAsWritten(const std::string& name) {
    for (const auto& [entry, row] : listing.rows) {
      std::vector<std::byte> data;
      EXPECT_EQ(drive.ReadEntryData(entry, data), ERROR_SUCCESS) << entry;
      EXPECT_EQ(data, testing::ExpectedFile(name, std::to_string(entry) + ".data")) << entry;
    }
  }
};

TEST(NewerFixtures, TheFirstMftRecordsZeroedAreReadFromMftMirr) {
  NewerFixture f("ntfs-mft-zeroed");
  ASSERT_EQ(f.listing.mountCode, ERROR_SUCCESS);
  EXPECT_TRUE(f.listing.usedMftMirror);
  EXPECT_EQ(f.Listed(), f.DeletedFiles());
  // Records 16 to 40 were zeroed: never-used as far as anyone can tell, not damage.
  EXPECT_EQ(f.listing.outcome.unusedRecords, 41 - FirstScannedEntry);
  EXPECT_EQ(f.listing.outcome.damagedRecords, 0U);
  f.ExpectDataAsWritten("ntfs-mft-zeroed");
}

TEST(NewerFixtures, AnMftWithItsNameInAnExtensionRecordIsAVolume) {
  NewerFixture f("ntfs-mft-attrlist");
  ASSERT_EQ(f.listing.mountCode, ERROR_SUCCESS);
  EXPECT_FALSE(f.listing.usedMftMirror);
  EXPECT_EQ(f.drive.EntryCount(), 5075U);
  EXPECT_EQ(f.Listed(), f.DeletedFiles());
  EXPECT_TRUE(f.listing.outcome.Complete());
  f.ExpectDataAsWritten("ntfs-mft-attrlist");
}

TEST(NewerFixtures, NamesInExtensionRecordsMakeNoRowsButGivePaths) {
  NewerFixture f("ntfs-extension-records");
  ASSERT_EQ(f.listing.mountCode, ERROR_SUCCESS);
  // Only base records are rows: extension records 67 and 77-81 hold names of
  // deleted files but are none themselves; the folder whose name lies in an
  // extension record gives its files their path.
  EXPECT_EQ(f.Listed(), f.DeletedFiles());
  f.ExpectDataAsWritten("ntfs-extension-records");
}

}  // namespace
}  // namespace velmora

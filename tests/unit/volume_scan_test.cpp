#include "search/volume_scan.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ntfs/layout.h"
#include "mounted_volume.h"
#include "ntfs_builder.h"
#include "search/folder_paths.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::RecordBuilder;
using testing::VolumeBuilder;

namespace fa = ntfs_layout::file_attribute;

constexpr std::uint64_t kRoot = testing::kRootReference;
constexpr std::uint32_t kDirFlags = fa::kDirectoryIndex;


RecordBuilder Deleted(std::u16string_view name, std::uint64_t parent = kRoot, std::uint32_t flags = fa::kArchive) {
  return std::move(RecordBuilder().InUse(false).Sequence(2).StandardInformation(1, 2, 3, 4).FileName(name, 1, flags, 0, parent));
}

RecordBuilder DeletedFolder(std::u16string_view name, std::uint64_t parent = kRoot) {
  return std::move(Deleted(name, parent, kDirFlags).Directory(true));
}

struct Scanned {
  MemoryDevice device;
  CNTFSDrive drive;
  RowStore rows;
  ScanOutcome outcome;

  explicit Scanned(const VolumeBuilder& volume, ScanCallbacks callbacks = {}) : device(volume.Build()) {
    EXPECT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
    outcome = VolumeScan(drive, rows).Run(callbacks);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const FoundRow& row : rows.Rows()) names.push_back(row.fileName);
    return names;
  }
};

TEST(VolumeScan, ListsDeletedPlainFilesAndPassesOverBadRecords) {
  VolumeBuilder v;
  v.SetRecord(30, Deleted(u"first.txt").ResidentData(testing::ToBytes("12345")).Build());
  v.SetRecord(31, DeletedFolder(u"olddir").Build());
  v.SetRecord(32, Bytes(1024));  // never used: no "FILE" signature
  // Compressed and encrypted as NTFS keeps it current: in $STANDARD_INFORMATION
  // and in the $DATA attribute; the $FILE_NAME flags say nothing of it.
  v.SetRecord(33, RecordBuilder()
                      .InUse(false)
                      .StandardFlags(fa::kCompressed | fa::kArchive)
                      .StandardInformation(1, 2, 3, 4)
                      .FileName(u"packed.bin")
                      .Build());
  v.SetRecord(34, Deleted(u"secret.bin")
                      .NonResidentData(testing::EncodeRuns({{1, 100}}), 0, 0, 100, {}, u"",
                                       ntfs_layout::attribute::kFlagEncrypted)
                      .Build());
  v.SetRecord(35, RecordBuilder().InUse(false).StandardInformation(1, 2, 3, 4).Build());
  v.SetRecord(36, RecordBuilder().FileName(u"live.txt").Build());
  v.SetRecord(37, Deleted(u"after the gap.txt").Build());
  // A compressed flag left behind in $FILE_NAME alone (after "compact /u") hides nothing.
  v.SetRecord(38, Deleted(u"stale flag.txt", kRoot, fa::kCompressed | fa::kArchive).Build());
  std::vector<std::uint64_t> deletedBefore;
  ScanCallbacks callbacks;
  callbacks.onDeletedCount = [&](std::uint64_t count) { deletedBefore.push_back(count); };
  Scanned s(v, callbacks);

  EXPECT_EQ(s.outcome.code, ERROR_SUCCESS);
  // Compressed files are listed (they are read decompressed), labelled by the current flags.
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"first.txt", "packed.bin", "after the gap.txt", "stale flag.txt"}));
  EXPECT_EQ(s.rows.Text(s.rows[1], RowColumn::kAttributes), "A-C-");
  EXPECT_EQ(s.rows.Text(s.rows[3], RowColumn::kAttributes), "A-");
  EXPECT_EQ(s.rows[0].WalkIndex(), 30 - FirstScannedEntry);
  EXPECT_EQ(s.rows[0].size, 5U);
  EXPECT_EQ(s.rows[2].WalkIndex(), 37 - FirstScannedEntry);
  EXPECT_EQ(s.outcome.deletedCount, 7U);
  // Records 16 to 29 and 32 were never used.
  EXPECT_EQ(s.outcome.skippedRecords, 30 - FirstScannedEntry + 1);
  EXPECT_EQ(s.outcome.unusedRecords, 30 - FirstScannedEntry + 1);
  EXPECT_EQ(s.outcome.damagedRecords, 0U);
  EXPECT_EQ(deletedBefore, (std::vector<std::uint64_t>{0, 2, 5, 6}));
  EXPECT_EQ(s.rows.Text(s.rows[2], RowColumn::kItemIndex), std::to_string(37 - FirstScannedEntry));
  EXPECT_EQ(s.rows.Text(s.rows[0], RowColumn::kDeleted), "Yes");
  EXPECT_TRUE(s.outcome.Complete());
}

// A volume whose $Bitmap covers clusters 0-63 only, all free but 51, with
// deleted files of each kind of data.
VolumeBuilder RecoverabilityVolume(bool withBitmap) {
  constexpr std::uint64_t kBitmapCluster = 200;
  VolumeBuilder v;
  if (withBitmap) {
    Bytes bitmap(8);
    bitmap[6] = std::byte{0x08};  // cluster 51
    v.SetRecord(6, RecordBuilder().FileName(u"$Bitmap").NonResidentData(testing::EncodeRuns({{1, kBitmapCluster}}), 0,
                                                                         0, bitmap.size()).Build());
    v.SetCluster(kBitmapCluster, bitmap);
  }
  v.SetRecord(30, Deleted(u"resident.txt").ResidentData(testing::ToBytes("kept in the record")).Build());
  v.SetRecord(31, Deleted(u"empty.txt").Build());
  v.SetRecord(32, Deleted(u"free.bin").NonResidentData(testing::EncodeRuns({{4, 20}}), 0, 3, 16000).Build());
  // Two stored clusters around a sparse one, a third stored one taken: 2 of 3 free.
  v.SetRecord(33, Deleted(u"sparse.bin")
                      .NonResidentData(testing::EncodeRuns({{2, 49}, {2, {}}, {1, 51}}), 0, 4, 5 * 4096, {}, u"",
                                       ntfs_layout::attribute::kFlagSparse)
                      .Build());
  v.SetRecord(34, Deleted(u"taken.bin").NonResidentData(testing::EncodeRuns({{1, 51}}), 0, 0, 4096).Build());
  // Within the volume but past the bitmap's end: nothing says they are free.
  v.SetRecord(35, Deleted(u"past the bitmap.bin").NonResidentData(testing::EncodeRuns({{2, 100}}), 0, 1, 8000).Build());
  return v;
}

TEST(VolumeScan, MeasuresRecoverabilityAgainstTheBitmap) {
  Scanned s(RecoverabilityVolume(true));
  const std::vector<std::string> expected = {"100% recoverable", "100% recoverable", "100% recoverable",
                                             "66% recoverable",  "0% recoverable (overwritten)",
                                             "0% recoverable (overwritten)"};
  ASSERT_EQ(s.rows.Size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.rows.Text(s.rows[i], RowColumn::kRecoverable), expected[i]) << s.rows[i].fileName;
  }
  EXPECT_EQ(RecoverablePercentText(s.rows[3].recoverability), "66");
  EXPECT_STREQ(RecoverabilityStateKey(s.rows[3].recoverability.state), "partial");
}

// Deleted files that claim the same free clusters: the one written later
// holds them, by log sequence number where both records carry one,
// otherwise by MFT change time.
TEST(VolumeScan, ClustersThatALaterDeletedFileClaimsAreNotIntact) {
  struct Case {
    const char* what;
    std::uint64_t lsnA, changeA, lsnB, changeB;
    const char* stateA;
    const char* stateB;
  };
  const Case cases[] = {
      {"B changed later", 0, 10, 0, 20, "50% recoverable", "100% recoverable"},
      {"A changed later", 0, 20, 0, 10, "100% recoverable", "33% recoverable"},
      {"B logged later, though changed earlier", 5, 20, 9, 10, "50% recoverable", "100% recoverable"},
      {"one record without a number: the times decide", 0, 20, 9, 10, "100% recoverable", "33% recoverable"},
  };
  for (const Case& c : cases) {
    VolumeBuilder v = RecoverabilityVolume(true);
    // A: clusters 10-13; B: 12-14. Cluster 51 (in use) is no one's here.
    const auto record = [](std::u16string_view name, std::uint64_t lcn, std::uint64_t count, std::uint64_t lsn,
                           std::uint64_t change) {
      Bytes bytes = RecordBuilder()
                        .InUse(false)
                        .StandardInformation(1, 2, change, 4)
                        .FileName(name, 1, fa::kArchive, 0, kRoot)
                        .NonResidentData(testing::EncodeRuns({{count, lcn}}), 0, count - 1, count * 4096)
                        .Build();
      std::memcpy(bytes.data() + ntfs_layout::record::kLogSequenceNumber, &lsn, sizeof lsn);
      return bytes;
    };
    v.SetRecord(40, record(u"a.bin", 10, 4, c.lsnA, c.changeA));
    v.SetRecord(41, record(u"b.bin", 12, 3, c.lsnB, c.changeB));
    Scanned s(v);
    ASSERT_EQ(s.rows.Size(), 8U) << c.what;
    EXPECT_EQ(s.rows.Text(s.rows[6], RowColumn::kRecoverable), c.stateA) << c.what;
    EXPECT_EQ(s.rows.Text(s.rows[7], RowColumn::kRecoverable), c.stateB) << c.what;
    // The other rows claim no cluster twice and keep what the bitmap says.
    EXPECT_EQ(s.rows.Text(s.rows[2], RowColumn::kRecoverable), "100% recoverable") << c.what;
    const bool aLost = std::string(c.stateA) != "100% recoverable";
    const FoundRow* later = s.rows.LaterClaimantOf(aLost ? 40 : 41);
    ASSERT_NE(later, nullptr) << c.what;
    EXPECT_EQ(later->fileName, aLost ? "b.bin" : "a.bin") << c.what;
    EXPECT_EQ(s.rows.LaterClaimantOf(aLost ? 41 : 40), nullptr) << c.what;
  }
}

// The clusters column comes from the unnamed $DATA, whatever $FILE_NAME's
// allocated size says (Windows leaves it at 0 or stale there).
TEST(VolumeScan, ClustersComeFromTheDataAttribute) {
  VolumeBuilder v;
  v.SetRecord(30, Deleted(u"resident.txt").ResidentData(testing::ToBytes("in the record")).Build());
  v.SetRecord(31, RecordBuilder()
                      .InUse(false)
                      .StandardInformation(1, 2, 3, 4)
                      .FileName(u"stale.bin", 1, fa::kArchive, 9 * 4096, kRoot)
                      .NonResidentData(testing::EncodeRuns({{2, 20}, {3, 40}}), 0, 4, 5 * 4096 - 10)
                      .Build());
  v.SetRecord(32, Deleted(u"zero in the name.bin").NonResidentData(testing::EncodeRuns({{7, 60}}), 0, 6, 7 * 4096).Build());
  v.SetRecord(33, Deleted(u"empty.txt").Build());
  Scanned s(v);
  const std::vector<std::string> expected = {"1", "5", "7", "1"};
  ASSERT_EQ(s.rows.Size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.rows.Text(s.rows[i], RowColumn::kClusters), expected[i]) << s.rows[i].fileName;
  }
}

// A record that names another entry as its own (a wrong run in $MFT's run
// list puts it there) is not listed under this entry's number: it is
// passed over as damaged, counted apart, and the walk is not complete.
TEST(VolumeScan, ARecordCarryingAnotherEntrysNumberIsReportedNotListed) {
  VolumeBuilder v;
  v.SetRecord(30, Deleted(u"own number.txt").Build());
  Bytes moved = Deleted(u"moved here.txt").Build();
  const std::uint32_t other = 77;
  std::memcpy(moved.data() + ntfs_layout::record::kRecordNumber, &other, sizeof other);
  v.SetRecord(31, moved);
  Scanned s(v);
  EXPECT_EQ(s.Names(), std::vector<std::string>{"own number.txt"});
  EXPECT_EQ(s.outcome.misnumberedRecords, 1U);
  EXPECT_EQ(s.outcome.damagedRecords, 1U);
  EXPECT_FALSE(s.outcome.Complete());
  EXPECT_EQ(s.drive.EntryCause(31), InvalidCause::kWrongNumber);
}

TEST(VolumeScan, WithoutABitmapEveryStateIsUnknown) {
  Scanned noBitmap(RecoverabilityVolume(false));
  ASSERT_EQ(noBitmap.rows.Size(), 6U);
  for (const FoundRow& row : noBitmap.rows.Rows()) {
    EXPECT_EQ(noBitmap.rows.Text(row, RowColumn::kRecoverable), "unknown") << row.fileName;
    EXPECT_EQ(RecoverablePercentText(row.recoverability), "");
    EXPECT_STREQ(RecoverabilityStateKey(row.recoverability.state), "unknown");
  }
  EXPECT_TRUE(noBitmap.outcome.Complete()) << "an unreadable bitmap costs the states, not the list";
}

TEST(VolumeScan, ExtensionRecordsAreNoFilesOfTheirOwn) {
  VolumeBuilder v;
  // The base record keeps its name in the extension record, which names the
  // base with its sequence number.
  v.SetRecord(30, Deleted(u"base.txt").Build());
  v.SetRecord(31,
              RecordBuilder().InUse(false).BaseRecord(testing::FileReference(30, 1)).FileName(u"base link.txt").Build());
  // Record 0's extensions name it as record 0, sequence 1: not zero either.
  v.SetRecord(32, RecordBuilder().InUse(false).BaseRecord(testing::FileReference(0, 1)).FileName(u"$MFT").Build());
  Scanned s(v);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"base.txt"}));
  EXPECT_EQ(s.outcome.deletedCount, 1U);
}

TEST(VolumeScan, DamagedAndNeverUsedRecordsAreCountedApart) {
  VolumeBuilder v;
  Bytes torn = Deleted(u"torn.txt").Build();
  torn[510] = std::byte{0x77};  // its first sector: no record left to read
  Bytes baad = Deleted(u"baad.txt").Build();
  std::memcpy(baad.data(), "BAAD", 4);
  v.SetRecord(FirstScannedEntry, Bytes(1024));
  v.SetRecord(FirstScannedEntry + 1, torn);
  v.SetRecord(FirstScannedEntry + 2, baad);
  v.SetRecord(FirstScannedEntry + 3, Bytes(1024));
  v.SetRecord(FirstScannedEntry + 4, Deleted(u"kept.txt").Build());
  Scanned s(v);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"kept.txt"}));
  EXPECT_EQ(s.outcome.unusedRecords, 2U);
  EXPECT_EQ(s.outcome.damagedRecords, 2U);
  EXPECT_EQ(s.outcome.skippedRecords, 4U);
}

// A record torn after its first sector (the second zeroed, or written
// later than the first) keeps the attributes that lie wholly in the first:
// the file is listed from them, marked, and its data read if it survived. A
// record whose first sector is torn, or whose name is lost, gives no row.
TEST(VolumeScan, ARecordTornAfterItsFirstSectorIsListedFromTheSectorsThatCheckOut) {
  enum class Damage { kSecondZeroed, kSecondTorn, kFirstTorn };
  const auto damage = [](Bytes record, Damage how) {
    switch (how) {
      case Damage::kSecondZeroed: std::fill(record.begin() + 512, record.end(), std::byte{0}); break;
      case Damage::kSecondTorn: record[1022] ^= std::byte{0xFF}; break;
      case Damage::kFirstTorn: record[510] ^= std::byte{0xFF}; break;
    }
    return record;
  };
  const Bytes early = Deleted(u"early.txt").ResidentData(testing::ToBytes("kept")).Build();
  const Bytes late = Deleted(u"late.txt").ResidentData(Bytes(600, std::byte{'x'})).Build();
  // A named stream before the name pushes $FILE_NAME across the sector's end.
  const Bytes nameless = RecordBuilder()
                             .InUse(false)
                             .StandardInformation(1, 2, 3, 4)
                             .ResidentData(Bytes(400), u"pad")
                             .FileName(u"lost name.txt")
                             .Build();
  struct Case {
    const char* name;
    Bytes record;
    std::string listedAs;  // empty: no row
    ResultCode dataCode;
    std::string data;
  };
  const Case cases[] = {
      {"second sector zeroed", damage(early, Damage::kSecondZeroed), "early.txt", ERROR_SUCCESS, "kept"},
      {"second sector torn", damage(early, Damage::kSecondTorn), "early.txt", ERROR_SUCCESS, "kept"},
      {"data reaching into the torn sector", damage(late, Damage::kSecondTorn), "late.txt",
       ERROR_TORN_RECORD_DATA_LOST, ""},
      {"name reaching into the torn sector", damage(nameless, Damage::kSecondZeroed), "", ERROR_SUCCESS, ""},
      {"first sector torn", damage(early, Damage::kFirstTorn), "", ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    VolumeBuilder v;
    v.SetRecord(FirstScannedEntry, c.record);
    v.SetRecord(FirstScannedEntry + 1, Deleted(u"whole.txt").Build());
    Scanned s(v);
    const std::vector<std::string> listed =
        c.listedAs.empty() ? std::vector<std::string>{"whole.txt"} : std::vector<std::string>{c.listedAs, "whole.txt"};
    EXPECT_EQ(s.Names(), listed) << c.name;
    EXPECT_FALSE(s.rows[s.rows.Size() - 1].fromDamagedRecord) << c.name;
    // A record whose first sector fails is no record: counted as damaged.
    EXPECT_EQ(s.outcome.damagedRecords, std::string(c.name) == "first sector torn" ? 1U : 0U) << c.name;
    if (c.listedAs.empty()) continue;
    const FoundRow& row = s.rows[0];
    EXPECT_TRUE(row.fromDamagedRecord) << c.name;
    EXPECT_EQ(s.rows.Text(row, RowColumn::kAttributes), "Damaged-A-") << c.name;
    std::vector<std::byte> data;
    EXPECT_EQ(s.drive.ReadEntryData(FirstScannedEntry, data), c.dataCode) << c.name;
    EXPECT_EQ(data, testing::ToBytes(c.data)) << c.name;
  }
}

// A volume in use (a running Windows's own C:, read through its volume
// handle) changes while it is read: a record that the system rewrites between
// the mount and the walk can show one sector from before the write and one
// from after, so its update sequence no longer matches. It counts as
// damaged, and the walk goes on to the end of the MFT.
TEST(VolumeScan, ARecordRewrittenWhileTheVolumeIsReadIsPassedOverAsDamaged) {
  VolumeBuilder v;
  v.SetRecord(30, Deleted(u"before.txt").Build());
  v.SetRecord(31, Deleted(u"rewritten.txt").Build());
  v.SetRecord(32, Deleted(u"after.txt").Build());
  MemoryDevice device(v.Build());
  CNTFSDrive drive;
  ASSERT_EQ(testing::MountVolume(drive, device), ERROR_SUCCESS);
  const std::uint64_t firstSectorEnd = v.mftCluster * v.ClusterSize() + 31 * v.RecordSize() + 510;
  device.Bytes()[firstSectorEnd] ^= std::byte{0xFF};
  RowStore rows;
  const ScanOutcome outcome = VolumeScan(drive, rows).Run({});
  ASSERT_EQ(rows.Size(), 2U);
  EXPECT_EQ(rows[0].fileName, "before.txt");
  EXPECT_EQ(rows[1].fileName, "after.txt");
  EXPECT_EQ(outcome.damagedRecords, 1U);
  EXPECT_EQ(outcome.code, ERROR_SUCCESS);
  EXPECT_FALSE(outcome.cutAtRecord);
  EXPECT_FALSE(outcome.deviceGone);
}

TEST(VolumeScan, ResolvesFolderPathsThroughDeletedFolders) {
  VolumeBuilder v;
  v.SetRecord(30, DeletedFolder(u"trip").Build());                            // freed: sequence 1 -> 2
  v.SetRecord(31, DeletedFolder(u"day2", testing::FileReference(30, 1)).Build());
  v.SetRecord(32, Deleted(u"photo.jpg", testing::FileReference(31, 1)).Build());
  v.SetRecord(33, RecordBuilder().Directory(true).Sequence(4).FileName(u"new", 1, kDirFlags).Build());
  v.SetRecord(34, Deleted(u"orphan.jpg", testing::FileReference(33, 2)).Build());               // its folder was reused
  v.SetRecord(35, RecordBuilder().FileName(u"plain.txt").Build());
  v.SetRecord(36, Deleted(u"odd.jpg", testing::FileReference(35, 1)).Build());                  // "parent" is no folder
  v.SetRecord(37, DeletedFolder(u"loopA", testing::FileReference(38, 1)).Build());
  v.SetRecord(38, DeletedFolder(u"loopB", testing::FileReference(37, 1)).Build());
  v.SetRecord(39, Deleted(u"looped.jpg", testing::FileReference(37, 1)).Build());
  v.SetRecord(40, Deleted(u"far.jpg", testing::FileReference(900, 1)).Build());                 // past the MFT
  v.SetRecord(41, Deleted(u"top.jpg").Build());
  Scanned s(v);
  std::map<std::string, std::string> paths;
  for (const FoundRow& row : s.rows.Rows()) paths[row.fileName] = s.rows.Folder(row.folderId);
  EXPECT_EQ(paths["photo.jpg"], "trip/day2");
  EXPECT_EQ(paths["orphan.jpg"], "?");
  EXPECT_EQ(paths["odd.jpg"], "?");
  EXPECT_EQ(paths["looped.jpg"], "?/loopB/loopA");
  EXPECT_EQ(paths["far.jpg"], "?");
  EXPECT_EQ(paths["top.jpg"], "");
}

TEST(VolumeScan, ShowsOneNameIn201AndStopsOnAbort) {
  VolumeBuilder v;
  for (std::uint64_t i = 0; i < 403; ++i) {
    v.SetRecord(FirstScannedEntry + i, Deleted(u"n" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))).Build());
  }
  std::vector<std::string> shown;
  ScanCallbacks callbacks;
  callbacks.onProgressText = [&](const std::string& text) { shown.push_back(text); };
  Scanned whole(v, callbacks);
  EXPECT_EQ(whole.rows.Size(), 403U);
  EXPECT_EQ(shown, (std::vector<std::string>{"na", "nt", "nm"}));  // walk indexes 0, 201 and 402

  std::atomic<bool> abortRequested{true};
  ScanCallbacks stopping;
  stopping.abortRequested = &abortRequested;
  Scanned aborted(v, stopping);
  EXPECT_TRUE(aborted.outcome.aborted);
  EXPECT_EQ(aborted.rows.Size(), 1U);
  EXPECT_EQ(aborted.outcome.entriesExamined, 1U);
}

}  // namespace
}  // namespace velmora

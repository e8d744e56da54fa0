/*
 * Tests the path from an entry on a disk to a file in an output folder. SafeOutputName and
 * NumberedName turn names read from the disk into names that stay inside the folder, suit Windows,
 * and fit a limit counted either in UTF-8 bytes or in UTF-16 units. The Recovery fixture builds an
 * NTFS image in memory with VolumeBuilder, mounts it and opens a fresh output folder. RecoverRow
 * then recovers one entry, while RecoverEntries runs a pass over many, reporting through
 * RecoveryCallbacks and counting into a RecoveryTally. Each test mounts before it recovers
 * anything.
 */
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "faulty_device.h"
#include "mounted_volume.h"
#include "ntfs_builder.h"
#include "recovery/recover_entry.h"
#include "recovery/recovery_pass.h"
#include "recovery/safe_name.h"
#include "remove_tree.h"
#include "test_system.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::RecordBuilder;
using testing::ToBytes;
using testing::VolumeBuilder;

namespace fs = std::filesystem;

// Each case pairs a raw name with the expected output for entry 77. Slashes and backslashes become
// underscores, so no name can climb out. ".", ".." and the empty name cannot be files of their
// own, so they fall back to "entry-77". Control bytes such as the tab and the newline also become
// underscores. In "..\\.." the backslash becomes an underscore and the final dot is replaced as
// well, giving ".._._".
TEST(SafeName, NamesFromTheDiskCannotLeaveTheFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"photo.jpg", "photo.jpg"},
      {"../../x", ".._.._x"},
      {"a/b", "a_b"},
      {"..\\..", ".._._"},
      {"..", "entry-77"},
      {".", "entry-77"},
      {"", "entry-77"},
      {"tab\there\nnew\x1b[31m", "tab_here_new_[31m"},
      {"Fot\xC3\xB3.txt", "Fot\xC3\xB3.txt"},
      // The form of a file still being written is never a recovered file's name.
      {".velmora-0123abcd.part", "_velmora-0123abcd.part"},
      {".velmora-notes.txt", ".velmora-notes.txt"},
  };
  // The entry number is used only for the fallback name. The raw name is streamed so that a
  // failing case shows which input failed.
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeOutputName(name, 77), safe) << name;
}

// Characters Windows forbids become underscores, and so does a trailing dot or blank, while a
// leading blank stays. Only the last character is replaced: "name. ." keeps its inner dot and
// blank. Reserved device names get a leading underscore in any case, with an extension, or with a
// blank before the dot. "aux." takes both rules at once. COM10, CONSOLE and a reserved word after
// the dot pass unchanged.
TEST(SafeName, NamesAreMadeFitForWindowsToo) {
  const std::pair<std::string, std::string> cases[] = {
      {"a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h"},
      {"C:report.txt", "C_report.txt"},
      {"...", ".._"},
      {"name.", "name_"},
      {"name. .", "name. _"},
      {"trailing ", "trailing_"},
      {" leading", " leading"},
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"Nul .tar.gz", "_Nul .tar.gz"},
      {"aux.", "_aux_"},
      {"COM1", "_COM1"},
      {"lpt9.log", "_lpt9.log"},
      {"COM\xC2\xB9", "_COM\xC2\xB9"},
      {"CONOUT$", "_CONOUT$"},
      {"COM10", "COM10"},
      {"CONSOLE.txt", "CONSOLE.txt"},
      {"my.con", "my.con"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeOutputName(name, 77), safe) << name;
}

// With number 1 the name is left alone. From 2 on, " (n)" goes before the last extension only, so
// "archive.tar.gz" gets it before ".gz". ".bashrc", whose only dot leads, counts as having no
// extension.
TEST(SafeName, NumberedNamesKeepTheExtensionAndFitTheLimit) {
  const FileNameLimit bytes{FileNameLimit::Unit::kUtf8Bytes, 255};
  EXPECT_EQ(NumberedName("photo.jpg", 1, bytes), "photo.jpg");
  EXPECT_EQ(NumberedName("photo.jpg", 2, bytes), "photo (2).jpg");
  EXPECT_EQ(NumberedName("archive.tar.gz", 3, bytes), "archive.tar (3).gz");
  EXPECT_EQ(NumberedName(".bashrc", 2, bytes), ".bashrc (2)");
  EXPECT_EQ(NumberedName("noext", 10, bytes), "noext (10)");
  // 200 two-byte characters (400 bytes) do not fit in 255: cut whole characters.
  std::string wide;
  // This builds a 400-byte stem, so with ".txt" and the number it must be cut.
  for (int i = 0; i < 200; ++i) wide += "\xC3\xA9";
  const std::string cut = NumberedName(wide + ".txt", 2, bytes);
  // The result fits 255 bytes and ends in the 8 bytes " (2).txt". The stem left is of even length,
  // so the cut fell between two-byte characters, never inside one.
  EXPECT_LE(cut.size(), 255U);
  EXPECT_EQ(cut.substr(cut.size() - 8), " (2).txt");
  EXPECT_EQ((cut.size() - 8) % 2, 0U);
  // A cut that leaves a dot or blank at the end does not hand it to Windows.
  std::string spaced = "x.";
  for (int i = 0; i < 200; ++i) spaced += "y ";
  // "x." plus 200 "y " pairs is 402 bytes. Cutting to 256 keeps bytes 0 to 255, and byte 255 is a
  // blank.
  const std::string cutAtBlank = NumberedName(spaced, 1, FileNameLimit{FileNameLimit::Unit::kUtf8Bytes, 256});
  // The trailing blank becomes an underscore. The result is therefore the first 255 bytes plus
  // "_", still 256 bytes long.
  EXPECT_EQ(cutAtBlank, spaced.substr(0, 255) + "_");
}

// Windows counts a name in UTF-16 units: a long name in Japanese, three
// bytes a character in UTF-8, fits whole there where Linux must cut it.
TEST(SafeName, NamesAreCutByWhatTheSystemCounts) {
  std::string japanese;
  for (int i = 0; i < 200; ++i) japanese += "\xE6\x97\xA5";  // 日
  std::string emoji;
  for (int i = 0; i < 130; ++i) emoji += "\xF0\x9F\x93\xB7";  // 📷, a surrogate pair in UTF-16
  const FileNameLimit bytes{FileNameLimit::Unit::kUtf8Bytes, 255};
  const FileNameLimit units{FileNameLimit::Unit::kUtf16Units, 255};
  // Worked limits with a 4-byte extension. The Japanese stem is 200 UTF-16 units, so 204 fits
  // whole; in bytes it keeps (255-4)/3 = 83 characters, 253 bytes in all. Each emoji is 2 units or
  // 4 bytes, so 125 or 62 are kept.
  const struct {
    std::string name;
    FileNameLimit limit;
    std::size_t characters;  // of the stem kept
  } cases[] = {
      {japanese + ".txt", units, 200},
      {japanese + ".txt", bytes, (255 - 4) / 3},
      {emoji + ".jpg", units, (255 - 4) / 2},
      {emoji + ".jpg", bytes, (255 - 4) / 4},
  };
  for (const auto& c : cases) {
    const std::string result = NumberedName(c.name, 1, c.limit);
    // The first byte tells which stem the case uses: 3 bytes a character, or 4.
    const std::size_t characterBytes = c.name[0] == '\xE6' ? 3 : 4;
    EXPECT_EQ(result.size(), c.characters * characterBytes + 4) << c.characters;
    EXPECT_LE(c.limit.LengthOf(result), 255U);
    // The extension survives the cut unchanged.
    EXPECT_EQ(result.substr(result.size() - 4), c.name.substr(c.name.size() - 4));
  }
  // "a", the two-byte and the three-byte character count one unit each and the four-byte one
  // counts two, giving 5 units. In bytes they give 1+2+3+4 = 10.
  EXPECT_EQ(units.LengthOf("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7"), 5U);
  EXPECT_EQ(bytes.LengthOf("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7"), 10U);
}

// Each test gets its own emptied folder at out_. Mount builds the image into device_, mounts
// drive_ on it and opens folder_ on out_. TearDown removes the whole tree.
class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = testing::TempPath("recovery");
    // Leftovers from an earlier run are cleared, so tests that list the folder or expect it empty
    // begin from nothing.
    fs::remove_all(out_);
    fs::create_directories(out_);
  }
  void TearDown() override { testing::RemoveTree(out_); }

  void Mount(const VolumeBuilder& volume) {
    device_ = MemoryDevice(volume.Build());
    ASSERT_EQ(testing::MountVolume(drive_, device_), ERROR_SUCCESS);
    ASSERT_EQ(folder_.Open(out_, false), ERROR_SUCCESS);
  }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    // The names are sorted so that comparisons do not depend on the order of the directory
    // listing.
    for (const auto& file : fs::directory_iterator(out_)) names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Contents(const fs::path& path) {
    // Binary mode compares bytes exactly. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path out_;
  MemoryDevice device_;
  CNTFSDrive drive_;
  OutputFolder folder_;
};

// Six deleted entries 30 to 35 carry hostile or clashing names. ".." at entry 33 becomes
// "entry-33". Both "keep.txt" entries meet the user's own keep.txt and become "keep (2).txt" and
// "keep (3).txt".
TEST_F(Recovery, HostileNamesStayInsideAndNothingIsReplaced) {
  VolumeBuilder v;
  const std::u16string names[] = {u"../../x", u"a/b", u"..\\..", u"..", u"keep.txt", u"keep.txt"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    v.SetRecord(30 + i, RecordBuilder().InUse(false).FileName(names[i]).ResidentData(ToBytes("data" + std::to_string(i))).Build());
  }
  Mount(v);
  // The user's file appears after mounting but before any recovery, so publishing must avoid it
  // rather than overwrite it.
  std::ofstream(out_ / "keep.txt") << "the user's own file";
  std::vector<fs::path> written;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(30 + i), folder_);
    ASSERT_TRUE(outcome.Written()) << outcome.reason;
    // Every output lies directly in out_, whatever its name was on the disk.
    EXPECT_EQ(outcome.path.parent_path(), out_);
    written.push_back(outcome.path.filename());
    EXPECT_EQ(Contents(outcome.path), "data" + std::to_string(i));
  }
  EXPECT_EQ(written, (std::vector<fs::path>{".._.._x", "a_b", ".._._", "entry-33", "keep (2).txt", "keep (3).txt"}));
  EXPECT_EQ(Contents(out_ / "keep.txt"), "the user's own file");
  EXPECT_FALSE(fs::exists(out_.parent_path() / "x"));
}

// "target" in the folder is a symbolic link pointing outside. Recovery must treat it as a taken
// name and pick "target (2)", leaving the linked file untouched.
TEST_F(Recovery, ALinkInTheFolderIsNeverFollowed) {
  VolumeBuilder v;
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"target").ResidentData(ToBytes("new")).Build());
  Mount(v);
  const fs::path outside = out_.string() + "-outside";
  std::ofstream(outside) << "outside";
  std::error_code linkError;
  fs::create_symlink(outside, out_ / "target", linkError);
  // Making a link can be refused on some systems. The outside file is removed before skipping,
  // because TearDown only clears out_.
  if (linkError) {
    fs::remove(outside);
    GTEST_SKIP() << "no symbolic link can be made here (" << linkError.message() << ")";
  }
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(30), folder_);
  ASSERT_TRUE(outcome.Written());
  EXPECT_EQ(outcome.path.filename(), "target (2)");
  EXPECT_EQ(Contents(outside), "outside");
  fs::remove(outside);
}

TEST_F(Recovery, ReadOnlyEntriesLoseWritePermissionAndEmptyEntriesGiveEmptyFiles) {
  VolumeBuilder v;
  // Attribute 0x21 includes the read-only bit 0x01; record 31 uses 0x20 without it and has no data
  // attribute at all.
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"ro.txt", 1, 0x21).ResidentData(ToBytes("r")).Build());
  v.SetRecord(31, RecordBuilder().InUse(false).FileName(u"nodata", 1, 0x20).Build());
  Mount(v);
  const RecoveryOutcome readOnly = RecoverRow(RowReader(drive_), RowOfMftEntry(30), folder_);
  ASSERT_TRUE(readOnly.Written());
  const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // All three write bits must be cleared, not only the owner's.
  EXPECT_EQ(fs::status(readOnly.path).permissions() & writable, fs::perms::none);
  EXPECT_EQ(Contents(readOnly.path), "r");
  const RecoveryOutcome empty = RecoverRow(RowReader(drive_), RowOfMftEntry(31), folder_);
  ASSERT_TRUE(empty.Written());
  EXPECT_EQ(fs::file_size(empty.path), 0U);
}

// The runs are 1 cluster at 40, a 16-cluster hole, 1 cluster at 41 and an 8-cluster hole: 26
// clusters, VCNs 0 to 25. The size, 26*4096-100 = 106396, trims 100 bytes off the last hole.
TEST_F(Recovery, SparseFilesComeOutWithTheirHolesAndExactSize) {
  VolumeBuilder v;
  v.SetCluster(40, Bytes(4096, std::byte{'a'}));
  v.SetCluster(41, Bytes(4096, std::byte{'b'}));
  // 4 KiB of data, a 64 KiB hole, 4 KiB of data, and a hole at the end.
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"disk.vhd")
                      .NonResidentData(testing::EncodeRuns({{1, 40}, {16, {}}, {1, 41}, {8, {}}}), 0, 25, 26 * 4096 - 100)
                      .Build());
  Mount(v);
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(30), folder_);
  ASSERT_TRUE(outcome.Written()) << outcome.reason;
  const std::string contents = Contents(outcome.path);
  ASSERT_EQ(contents.size(), 26U * 4096 - 100);
  // The expected layout is 4096 'a', then 65536 zeros, then 4096 'b' from offset 69632, then
  // 8*4096-100 = 32668 zeros.
  EXPECT_EQ(contents.substr(0, 4096), std::string(4096, 'a'));
  EXPECT_EQ(contents.substr(4096, 16 * 4096), std::string(16 * 4096, '\0'));
  EXPECT_EQ(contents.substr(17 * 4096, 4096), std::string(4096, 'b'));
  EXPECT_EQ(contents.substr(18 * 4096), std::string(8 * 4096 - 100, '\0'));
}

TEST_F(Recovery, FailuresAreReportedAndLeaveNoPartialFile) {
  VolumeBuilder v;
  // Record 30's runs cover two clusters (8192 bytes) while its size claims 100000. Record 31 is
  // all zeros.
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"broken.bin")
                      .NonResidentData(testing::EncodeRuns({{2, 250}}), 0, 1, 100000).Build());
  v.SetRecord(31, Bytes(1024));
  Mount(v);
  const RecoveryOutcome broken = RecoverRow(RowReader(drive_), RowOfMftEntry(30), folder_);
  EXPECT_FALSE(broken.Written());
  // The outcome still carries the entry's name and a reason, even though nothing was written.
  EXPECT_EQ(broken.code, ERROR_FILE_CORRUPT);
  EXPECT_EQ(broken.name, "broken.bin");
  EXPECT_FALSE(broken.reason.empty());
  EXPECT_FALSE(RecoverRow(RowReader(drive_), RowOfMftEntry(31), folder_).Written());
  // Neither failure leaves a partial or temporary file behind.
  EXPECT_TRUE(fs::is_empty(out_));
}

// Entries 30 and 36 are good and 31 to 35 are zero-filled, so the pass writes 2 and fails 5.
TEST_F(Recovery, APassTalliesEveryFileAndKeepsTheFirstFailuresInOrder) {
  VolumeBuilder v;
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"a.txt").ResidentData(ToBytes("a")).Build());
  for (std::uint64_t entry = 31; entry < 36; ++entry) v.SetRecord(entry, Bytes(1024));
  v.SetRecord(36, RecordBuilder().InUse(false).FileName(u"b.txt").ResidentData(ToBytes("b")).Build());
  Mount(v);
  std::vector<RecoveryItem> items;
  for (std::uint64_t entry = 30; entry < 37; ++entry) items.push_back({entry, "row" + std::to_string(entry)});
  std::vector<std::size_t> started, done;
  RecoveryCallbacks callbacks;
  callbacks.onStart = [&started](std::size_t position, const RecoveryItem&) { started.push_back(position); };
  callbacks.onDone = [&done](std::size_t position, const RecoveryItem&, const RecoveryOutcome&) {
    done.push_back(position);
    return true;
  };
  RecoveryTally tally;
  // A failure noted before the pass stays first and counts. The failed total is 1 + 5 = 6, because
  // the pass adds to a tally rather than resetting it.
  tally.NoteFailure("9", "the front end's own");
  RecoverEntries(RowReader(drive_), folder_, items, callbacks, tally);
  EXPECT_EQ(tally.written, 2U);
  EXPECT_EQ(tally.failed, 6U);
  EXPECT_EQ(tally.end, RecoveryEnd::kAllDone);
  ASSERT_EQ(tally.firstFailures.size(), RecoveryTally::kKeptFailures);
  EXPECT_EQ(tally.firstFailures[0].Text(), "9: the front end's own");
  // Text joins the name and the reason with ": ".
  EXPECT_EQ(tally.firstFailures[1].Text(), "row31: cannot read the entry: the MFT record holds only zeros (never used)");
  EXPECT_EQ(tally.firstFailures[2].name, "row32");
  // Positions are 1-based, and each onStart is matched by an onDone. Returning true from onDone
  // lets the pass go on.
  EXPECT_EQ(started, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(done, started);
  EXPECT_EQ(Contents(out_ / "b.txt"), "b");
}

TEST_F(Recovery, APassEndsBetweenFilesOnAbortOrWhenTheFrontEndStops) {
  VolumeBuilder v;
  const std::u16string names[] = {u"f0", u"f1", u"f2"};
  for (std::uint64_t i = 0; i < 3; ++i) {
    v.SetRecord(30 + i, RecordBuilder().InUse(false).FileName(names[i]).ResidentData(ToBytes("x")).Build());
  }
  Mount(v);
  const std::vector<RecoveryItem> items = {{30, "f0"}, {31, "f1"}, {32, "f2"}};

  std::atomic<bool> abortRequested{false};
  RecoveryCallbacks aborting;
  aborting.abortRequested = &abortRequested;
  // The abort flag is set from onDone, after the first file is already whole.
  aborting.onDone = [&abortRequested](std::size_t, const RecoveryItem&, const RecoveryOutcome&) {
    abortRequested = true;  // pressed while the first file was written
    return true;
  };
  RecoveryTally aborted;
  RecoverEntries(RowReader(drive_), folder_, items, aborting, aborted);
  EXPECT_EQ(aborted.end, RecoveryEnd::kAborted);
  EXPECT_EQ(aborted.written, 1U) << "the file in progress is finished, no other begun";

  RecoveryCallbacks stopping;
  // Returning false at position 2 stops the pass after two files. These meet the files of the
  // previous pass and get numbered names, yet they still count as written.
  stopping.onDone = [](std::size_t position, const RecoveryItem&, const RecoveryOutcome&) { return position < 2; };
  RecoveryTally stopped;
  RecoverEntries(RowReader(drive_), folder_, items, stopping, stopped);
  EXPECT_EQ(stopped.end, RecoveryEnd::kStopped);
  EXPECT_EQ(stopped.written, 2U);

  // An abort after the last file ends nothing early.
  abortRequested = true;
  RecoveryTally last;
  // The flag is already set, yet the only file is written and the end is kAllDone. The flag is
  // checked only between files.
  RecoverEntries(RowReader(drive_), folder_, {items.back()}, aborting, last);
  EXPECT_EQ(last.end, RecoveryEnd::kAllDone);
}

TEST_F(Recovery, ANameTakenWhileTheFileWasWrittenGetsTheNextNumberWhateverTheWayOfRenaming) {
  VolumeBuilder v;
  Mount(v);
  using Method = FolderHandle::RenameMethod;
  // Each rename method gets a fresh folder, so outputs of the previous method cannot clash.
  for (const Method method : {Method::kRenameNoReplace, Method::kLinkThenUnlink, Method::kCheckedRename}) {
    SCOPED_TRACE(static_cast<int>(method));
    testing::RemoveTree(out_);
    fs::create_directories(out_);
    ASSERT_EQ(folder_.Open(out_, false), ERROR_SUCCESS);
    folder_.UseRenameMethod(method);
    NewFile file;
    std::string temporary;
    // The temporary name comes back through the out parameter and must have the form
    // IsTemporaryName recognises.
    ASSERT_EQ(folder_.CreateTemporaryFile(file, temporary), ERROR_SUCCESS);
    EXPECT_TRUE(OutputFolder::IsTemporaryName(temporary)) << temporary;
    ASSERT_EQ(file.Write(ToBytes("recovered")), ERROR_SUCCESS);
    ASSERT_EQ(file.Close(), ERROR_SUCCESS);
    // Meanwhile the name was taken by a file, and the next one by a folder.
    std::ofstream(out_ / "report.txt") << "the user's own";
    fs::create_directory(out_ / "report (2).txt");
    std::string chosen;
    // Publish skips the taken file and the taken folder and returns the name it chose, "report
    // (3).txt".
    ASSERT_EQ(folder_.Publish(temporary, "report.txt", chosen), ERROR_SUCCESS);
    EXPECT_EQ(chosen, "report (3).txt");
    EXPECT_EQ(Contents(out_ / "report (3).txt"), "recovered");
    EXPECT_EQ(Contents(out_ / "report.txt"), "the user's own");
    EXPECT_TRUE(fs::is_directory(out_ / "report (2).txt"));
    // The listing also shows that the temporary name is gone after publishing.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"report (2).txt", "report (3).txt", "report.txt"}));
    // A file system may refuse a way; the folder then takes a later one, never an earlier.
    EXPECT_GE(static_cast<int>(folder_.RenameMethod()), static_cast<int>(method));
  }
}

TEST_F(Recovery, ClosingDuringAFileDropsItAndEndsThePass) {
  VolumeBuilder v;
  v.SetCluster(40, Bytes(4096, std::byte{'a'}));
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"first.bin").ResidentData(ToBytes("whole")).Build());
  v.SetRecord(31, RecordBuilder().InUse(false).FileName(u"big.bin")
                      .NonResidentData(testing::EncodeRuns({{1, 40}}), 0, 0, 4096).Build());
  v.SetRecord(32, RecordBuilder().InUse(false).FileName(u"last.bin").ResidentData(ToBytes("never")).Build());
  Mount(v);
  // Every file through a temporary file, as a large one goes.
  folder_.HoldFilesUpTo(0);
  // The first hook runs when a file is created and the second when it is gone. Closing is raised
  // when the second file, big.bin, is created.
  std::atomic<bool> closing{false};
  std::vector<std::string> created;
  int gone = 0;
  folder_.SetTemporaryFileHooks({[&](const FolderHandle&, const std::string& name) {
                                   created.push_back(name);
                                   // The window closes while the second file is being written.
                                   if (created.size() == 2) closing = true;
                                 },
                                 [&gone] { ++gone; }});
  RecoveryCallbacks callbacks;
  // abortNowRequested drops the file in progress. abortRequested, by contrast, lets it finish.
  callbacks.abortNowRequested = &closing;
  RecoveryTally tally;
  RecoverEntries(RowReader(drive_), folder_, {{30, "first.bin"}, {31, "big.bin"}, {32, "last.bin"}}, callbacks, tally);
  EXPECT_EQ(tally.end, RecoveryEnd::kCancelled);
  EXPECT_EQ(tally.written, 1U);
  // big.bin, dropped mid-write, and last.bin, never begun, both count as not attempted, not as
  // failed.
  EXPECT_EQ(tally.notAttempted, 2U);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"first.bin"});
  ASSERT_EQ(created.size(), 2U);
  EXPECT_TRUE(OutputFolder::IsTemporaryName(created[1]));
  // Both temporary files are reported gone: first.bin's was renamed and big.bin's was removed.
  EXPECT_EQ(gone, 2) << "each temporary file is reported gone: renamed or removed";
}

TEST_F(Recovery, ASmallFileIsWrittenUnderItsOwnNameAndALargeOneThroughATemporaryFile) {
  VolumeBuilder v;
  v.SetCluster(40, Bytes(4096, std::byte{'a'}));
  v.SetCluster(41, Bytes(4096, std::byte{'b'}));
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"note.txt").ResidentData(ToBytes("small")).Build());
  v.SetRecord(31, RecordBuilder().InUse(false).FileName(u"two.bin")
                      .NonResidentData(testing::EncodeRuns({{1, 40}, {1, 41}}), 0, 1, 8192).Build());
  Mount(v);
  // The user's note.txt forces the recovered one to "note (2).txt".
  std::ofstream(out_ / "note.txt") << "the user's own";
  struct Case {
    std::uint64_t held;
    // The hook reports every file created, not only temporary ones, so both cases record two
    // names.
    std::vector<bool> temporary;  // of the files created, in order
  } cases[] = {
      {OutputFolder::kHeldFileBytes, {false, false}},
      {4096, {false, true}},  // two.bin outgrows it at its second chunk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    // The previous case's outputs are removed, while the user's note.txt stays.
    for (const auto& name : {"note (2).txt", "two.bin"}) fs::remove(out_ / name);
    folder_.HoldFilesUpTo(c.held);
    std::vector<std::string> created;
    std::vector<bool> existedWhenCreated;
    int gone = 0;
    folder_.SetTemporaryFileHooks({[&](const FolderHandle& folder, const std::string& name) {
                                     created.push_back(name);
                                     // The hook runs once the file exists on disk, so an interrupt
                                     // handler can find it by that name.
                                     existedWhenCreated.push_back(fs::exists(folder.Path() / name));
                                   },
                                   [&gone] { ++gone; }});
    RecoveryTally tally;
    RecoverEntries(RowReader(drive_), folder_, {{30, "note.txt"}, {31, "two.bin"}}, RecoveryCallbacks{}, tally);
    EXPECT_EQ(tally.written, 2U);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"note (2).txt", "note.txt", "two.bin"}));
    EXPECT_EQ(Contents(out_ / "note (2).txt"), "small");
    EXPECT_EQ(Contents(out_ / "note.txt"), "the user's own");
    EXPECT_EQ(Contents(out_ / "two.bin"), std::string(4096, 'a') + std::string(4096, 'b'));
    ASSERT_EQ(created.size(), c.temporary.size());
    for (std::size_t i = 0; i < created.size(); ++i) {
      EXPECT_EQ(OutputFolder::IsTemporaryName(created[i]), c.temporary[i]) << created[i];
      EXPECT_TRUE(existedWhenCreated[i]) << "an interrupt then finds the file it is to remove";
    }
    EXPECT_EQ(gone, 2) << "each file is reported whole once written";
  }
}

TEST_F(Recovery, AFileBeingReadReportsTheBytesReadSoFar) {
  VolumeBuilder v;
  // The run reaches clusters 100 to 739, so the image is made 768 clusters long to hold it.
  v.totalClusters = 768;
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"note.txt").ResidentData(ToBytes("small")).Build());
  // 2.5 MiB: read in chunks of at most 1 MiB.
  v.SetRecord(31, RecordBuilder().InUse(false).FileName(u"large.bin")
                      .NonResidentData(testing::EncodeRuns({{640, 100}}), 0, 639, 640 * 4096).Build());
  Mount(v);
  std::map<std::size_t, std::vector<std::uint64_t>> reported;
  RecoveryCallbacks callbacks;
  // onData reports the running total of bytes read for the file at that position.
  callbacks.onData = [&reported](std::size_t position, const RecoveryItem&, std::uint64_t bytesRead) {
    reported[position].push_back(bytesRead);
  };
  RecoveryTally tally;
  RecoverEntries(RowReader(drive_), folder_, {{30, "note.txt"}, {31, "large.bin"}}, callbacks, tally);
  EXPECT_EQ(tally.written, 2U);
  // The 5-byte resident file is reported once, with its whole size.
  EXPECT_EQ(reported[1], std::vector<std::uint64_t>{5});
  // The 2,621,440 bytes take at least three chunks, and the totals only grow, ending at the full
  // size.
  ASSERT_GE(reported[2].size(), 3U);
  EXPECT_TRUE(std::ranges::is_sorted(reported[2]));
  EXPECT_EQ(reported[2].back(), 640U * 4096);
}

TEST_F(Recovery, OnlyTheInitializedPartOfAFileIsReadFromTheDisk) {
  VolumeBuilder v;
  v.SetCluster(40, Bytes(4096, std::byte{'a'}));
  v.SetCluster(41, Bytes(4096, std::byte{'b'}));
  v.SetCluster(42, Bytes(4096, std::byte{'c'}));
  // Three clusters allocated, 4196 bytes written, 10000 bytes long.
  v.SetRecord(30, RecordBuilder().InUse(false).FileName(u"growing.log")
                      .NonResidentData(testing::EncodeRuns({{3, 40}}), 0, 2, 10000, 4196).Build());
  // Here the mount goes through a FaultyDevice wrapping device_, instead of through Mount, so that
  // read faults can be set.
  device_ = MemoryDevice(v.Build());
  testing::FaultyDevice faulty(device_);
  ASSERT_EQ(testing::MountVolume(drive_, faulty), ERROR_SUCCESS);
  ASSERT_EQ(folder_.Open(out_, false), ERROR_SUCCESS);
  // The sector after the initialized bytes' last one, and the last cluster, cannot be read.
  faulty.FailRange(41 * 4096 + 512, 512).FailRange(42 * 4096, 4096);
  const RecoveryOutcome outcome = RecoverRow(RowReader(drive_), RowOfMftEntry(30), folder_);
  ASSERT_EQ(outcome.State(), RecoveryState::kWritten) << outcome.reason;
  // Initialized data ends 100 bytes into cluster 41 (4096 + 100 = 4196). Everything after it comes
  // out as zeros, not as the 'b' or 'c' on the disk.
  EXPECT_EQ(Contents(outcome.path), std::string(4096, 'a') + std::string(100, 'b') + std::string(10000 - 4196, '\0'));
}

}  // namespace
}  // namespace velmora

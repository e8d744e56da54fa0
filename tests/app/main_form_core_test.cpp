// The window's logic without a toolkit: MainForm over a view that records
// what it is asked to show, with the test's own thread as the window thread.
// The same logic runs under the Qt window on Linux and the Win32 window on
// Windows; here it runs on both systems' file paths and threads.
#include "app/core/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "app/core/settings/settings_file.h"
#include "fixture_volume.h"
#include "mounted_volume.h"
#include "platform/decrypted_volume.h"
#include "platform/utf8_path.h"
#include "test_system.h"

#ifndef _WIN32
#include "fake_system_tree.h"
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedData;
using testing::FixtureDir;
using testing::ManifestCase;
using testing::ReadManifest;
using testing::ReadWholeFile;

// Everything the logic shows, kept as the last call left it; the dialogs
// answer as the test tells them.
class RecordingView final : public MainFormView {
 public:
  std::string caption;
  std::optional<FirstFocus> focus;
  std::vector<std::string> driveItems;
  int chosenDrive = -1;
  std::vector<std::string> fileSystemItems;
  int chosenFileSystem = -1;
  std::string outputFolder;
  std::string search;
  ResultList rows;
  bool listEnabled = true;
  bool checkAll = false;
  bool deepListing = false;
  std::string panel0, panel1, message, panelAllFile;
  bool progressShown = false;
  std::string progressDetail;
  CommandStates commands;
  std::string loadedGuide;
  bool guideShown = false;
  std::vector<std::string> errors;
  std::vector<std::string> messages;
  std::optional<std::string> folderAnswer;
  bool keepFolders = false;
  std::vector<std::string> questions;
  std::optional<bool> confirmOrCancelAnswer = false;
  int closed = 0;
  RowPreview preview;

  void SetCaption(const std::string& text) override { caption = text; }
  void CloseWindow() override { ++closed; }
  void FocusFirst(FirstFocus first) override { focus = first; }
  void SetDriveItems(const std::vector<std::string>& texts) override {
    driveItems = texts;
    chosenDrive = -1;
  }
  void ChooseDriveItem(int index) override { chosenDrive = index; }
  void SetFileSystemItems(const std::vector<std::string>& texts) override {
    fileSystemItems = texts;
    chosenFileSystem = -1;
  }
  int ChosenFileSystem() const override { return chosenFileSystem; }
  void ChooseFileSystemItem(int index) override { chosenFileSystem = index; }
  void ShowOutputFolder(const std::string& folder, const std::string&) override { outputFolder = folder; }
  std::string SearchText() const override { return search; }
  void ShowKeepFolders(bool checked) override { keepFolders = checked; }
  const ResultList& ShownRows() const override { return rows; }
  void ClearResultRows() override { rows.Clear(); }
  void AppendResultRows(const std::vector<std::size_t>& masterIndexes) override { rows.Append(masterIndexes); }
  void SetAllResultRowsChecked(bool checked) override { rows.SetAllChecked(checked); }
  void SortResultRows(int) override {}
  void SetResultListEnabled(bool enabled) override { listEnabled = enabled; }
  bool CheckAllTicked() const override { return checkAll; }
  bool DeepListingTicked() const override { return deepListing; }
  void ShowPreview(const RowPreview& shown) override { preview = shown; }
  bool CarveTicked() const override { return false; }
  void SetCheckAll(bool checked) override { checkAll = checked; }
  void SetStatusPanels(const std::optional<std::string>& p0, const std::optional<std::string>& p1) override {
    if (p0) panel0 = *p0;
    if (p1) panel1 = *p1;
  }
  void SetStatusMessage(const std::string& text) override { message = text; }
  void SetPanelAllFile(const std::string& text) override { panelAllFile = text; }
  void ShowProgress(bool visible, int, const std::string&) override { progressShown = visible; }
  void ShowProgressDetail(const std::string& detail) override { progressDetail = detail; }
  void SetCommandStates(const CommandStates& states) override { commands = states; }
  void LoadGuide(const std::string& rtf) override { loadedGuide = rtf; }
  void ShowGuide() override { guideShown = true; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowErrorLater(const std::string& text) override { errors.push_back(text); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool Confirm(const std::string&) override { return false; }
  std::optional<bool> ConfirmOrCancel(const std::string& question) override {
    questions.push_back(question);
    return confirmOrCancelAnswer;
  }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return folderAnswer; }
  std::optional<std::string> ChooseDiskImage() override { return std::nullopt; }
};

// The window thread's side of the hand-over: woken by the queue, it runs the
// workers' changes.
class WindowThread {
 public:
  void Wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
  }
  // Runs the queue until `done` holds, or gives up after many idle rounds.
  template <typename Done>
  bool RunUntil(HandOverQueue& queue, Done done) {
    for (int idle = 0; idle < kMaxIdleRounds; ++idle) {
      queue.RunQueue();
      if (done()) return true;
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return woken_; })) idle = 0;
      woken_ = false;
    }
    return false;
  }

 private:
  static constexpr int kMaxIdleRounds = 1200;  // a bound for slow machines, not a timing
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
};

class MainFormCore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempPath("main-form");
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "program" / "docs");
    fs::create_directories(folder_ / "out");
    std::ofstream(folder_ / "program" / "docs" / "help.rtf") << "{\\rtf1 Restore Guide}";
  }
  void TearDown() override {
    form_.reset();
    fs::remove_all(folder_);
  }

  MainForm& Start(const std::vector<std::string>& images, const SystemRoots& roots = {}) {
    MainForm::Setup setup;
    setup.systemRoots = roots;
    setup.programFolder = PathToUtf8(folder_ / "program");
    setup.settingsPath = folder_ / "program" / SettingsFile::kFileName;
    setup.diskImages = images;
    form_ = std::make_unique<MainForm>(setup, view_, queue_);
    form_->Start();
    return *form_;
  }
  bool Idle() {
    return window_.RunUntil(queue_, [this] { return !form_->IsAnyWorkerRunning() && view_.commands.restore; });
  }
  // Lists the first file system and restores every row into "out".
  void ListAndRestoreAll(MainForm& form) {
    view_.chosenFileSystem = 0;
    form.ComboBox1Change();
    form.SpeedButton3Click();
    ASSERT_TRUE(Idle());
    view_.folderAnswer = PathToUtf8(folder_ / "out");
    form.DelDirPathClick();
    view_.rows.SetAllChecked(true);
    form.SpeedButton4Click();
    ASSERT_TRUE(Idle());
  }

  fs::path folder_;
  RecordingView view_;
  WindowThread window_;
  HandOverQueue queue_{[this] { window_.Wake(); }};
  std::unique_ptr<MainForm> form_;
};

TEST_F(MainFormCore, AnImageFromTheCommandLineIsScannedSearchedAndRestored) {
  const std::string image = PathToUtf8(FixtureDir("ntfs-1k") / "volume.img");
  MainForm& form = Start({image});
  EXPECT_EQ(view_.caption, "Velmora 1.0.2");
  EXPECT_EQ(view_.outputFolder, "Choose");
  EXPECT_EQ(view_.driveItems, (std::vector<std::string>{"volume.img (disk image)", "Disk image\u2026"}));
  EXPECT_EQ(view_.chosenDrive, 0);
  // The volume, then the search for lost ones.
  ASSERT_EQ(view_.fileSystemItems.size(), 2u);
  EXPECT_EQ(view_.focus, FirstFocus::kFileSystems);

  // Step 3 without a file system chosen lists nothing, and says why.
  form.SpeedButton3Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(view_.panelAllFile, "No list made.");
  EXPECT_EQ(view_.rows.Size(), 0u);

  view_.chosenFileSystem = 0;
  form.ComboBox1Change();
  form.SpeedButton3Click();
  ASSERT_TRUE(Idle());
  std::size_t deleted = 0;
  for (const auto& row : ReadManifest("ntfs-1k")) deleted += row.deleted && !row.directory ? 1 : 0;
  EXPECT_EQ(view_.rows.Size(), deleted);
  EXPECT_EQ(view_.panelAllFile, "List of the files done.");
  EXPECT_EQ(view_.panel0, "The number of added elements: ");
  EXPECT_EQ(view_.panel1, std::to_string(deleted));
  EXPECT_TRUE(view_.listEnabled);

  view_.search = "REPORT.TXT";
  form.SpeedButton2Click();
  ASSERT_TRUE(Idle());
  ASSERT_EQ(view_.rows.Size(), 2u);
  EXPECT_EQ(view_.panelAllFile, "Searching completed.");

  // No folder chosen yet: nothing is restored.
  form.SpeedButton4Click();
  EXPECT_EQ(view_.messages, (std::vector<std::string>{"No have selected folder for the restored elements."}));
  view_.folderAnswer = PathToUtf8(folder_ / "out");
  form.DelDirPathClick();
  EXPECT_EQ(view_.outputFolder, *view_.folderAnswer);
  EXPECT_EQ(SettingsFile(folder_ / "program" / SettingsFile::kFileName).ReadSetting(MainForm::kOutputFolderKey),
            *view_.folderAnswer);

  view_.rows.SetChecked(0, true);
  form.SpeedButton4Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(view_.panelAllFile, "Recovery completed.");
  EXPECT_EQ(view_.panel1, "1");
  EXPECT_EQ(view_.message, "1 file written, 0 failed.");
  const auto rows = ReadManifest("ntfs-1k");
  const auto written = ReadWholeFile(folder_ / "out" / "report.txt");
  EXPECT_EQ(written, ExpectedData("ntfs-1k", ManifestCase(rows, "same_name_alpha").entry));
  EXPECT_TRUE(view_.errors.empty());
}

// "Keep folder structure": off without a settings file, remembered under a
// key of its own, and restoring into the files' folders, hostile names kept
// inside the output folder.
TEST_F(MainFormCore, KeepFolderStructureIsRememberedAndRestoresIntoFolders) {
  MainForm& form = Start({PathToUtf8(FixtureDir("ntfs-reused") / "volume.img")});
  EXPECT_FALSE(view_.keepFolders);
  form.CheckBoxKeepFoldersClick(true);
  const fs::path settings = folder_ / "program" / SettingsFile::kFileName;
  const std::vector<std::byte> bytes = ReadWholeFile(settings);
  const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_NE(text.find("CheckBoxKeepFolders->Checked=1"), std::string::npos) << text;

  ListAndRestoreAll(form);
  EXPECT_TRUE(view_.message.starts_with("11 files written, 0 failed.")) << view_.message;
  const fs::path out = folder_ / "out";
  EXPECT_TRUE(fs::is_regular_file(out / PathFromUtf8("Documents/Reports 2023/Q4 Café – ünïcode notes/minutes.txt")));
  EXPECT_TRUE(fs::is_regular_file(out / ".._.._escaped" / "payload.txt"));
  EXPECT_EQ(ReadWholeFile(out / "Old Stuff" / "letters" / "old letter.txt"), testing::ExpectedFile("ntfs-reused", "85.data"));

  // Remembered at the next start, and unticked again.
  form_.reset();
  view_.keepFolders = false;
  MainForm& again = Start({});
  EXPECT_TRUE(view_.keepFolders);
  again.CheckBoxKeepFoldersClick(false);
  EXPECT_EQ(SettingsFile(settings).ReadSetting(MainForm::kKeepFoldersKey), "0");
  form_.reset();
  view_.keepFolders = true;
  Start({});
  EXPECT_FALSE(view_.keepFolders);
  EXPECT_TRUE(view_.errors.empty());
}

// The restore's note on overwritten files: those whose clusters new files
// took hold those files' bytes; of a file whose clusters the volume marks in
// use but no file holds (bits set that no record accounts for), only that
// is said.
TEST_F(MainFormCore, ARestoreTellsTakenClustersFromClustersOnlyMarkedInUse) {
  auto image = ReadWholeFile(FixtureDir("ntfs-reused") / "volume.img");
  std::uint64_t playlist = 0;  // an intact deleted file of 3 clusters
  for (const auto& row : testing::ReadFixtureManifest("ntfs-reused")) {
    if (row.Text("key") == "playlist") playlist = row.Numbers("clusters").front();
  }
  ASSERT_TRUE(testing::MarkClustersInUse(image, playlist, 3));
  const fs::path path = folder_ / "marked.img";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  MainForm& form = Start({PathToUtf8(path)});
  ListAndRestoreAll(form);
  EXPECT_EQ(view_.message,
            "11 files written, 0 failed. Of the files written, 3 partly overwritten and 3 overwritten: other files now "
            "use their clusters, whose bytes they hold. Of the files written, 1 overwritten: the volume marks their "
            "clusters in use, though no file on it holds them.");
}

// A disk whose second partition entry was deleted: the volume it pointed at
// is found, listed after the table's and scanned from its start; the search
// item is a command, never the chosen file system.
TEST_F(MainFormCore, LostVolumesAreFoundListedAfterTheTablesAndScanned) {
  const std::string image = PathToUtf8(FixtureDir("lost_volumes") / "mbr_deleted_entry.img");
  MainForm& form = Start({image});
  const std::string kept = "NTFS Drive 0 (10.0 MiB, KEPT)";
  const std::string lost = "Lost NTFS Drive at sector 22528 (20.0 MiB, UNLISTED)";
  const std::string search = "Search for lost volumes\u2026";
  EXPECT_EQ(view_.fileSystemItems, (std::vector<std::string>{kept, search}));
  const auto choose = [&](int item) {
    view_.chosenFileSystem = item;
    form.ComboBox1Change();
  };

  // Cancel: nothing starts, and the table's volume stays chosen.
  choose(0);
  view_.confirmOrCancelAnswer.reset();
  choose(1);
  EXPECT_EQ(view_.questions, (std::vector<std::string>{MainForm::kDeepSearchQuestion}));
  EXPECT_FALSE(form.IsAnyWorkerRunning());
  EXPECT_EQ(view_.chosenFileSystem, 0);

  // No: the quick search.
  view_.confirmOrCancelAnswer = false;
  choose(1);
  EXPECT_EQ(view_.chosenFileSystem, 0);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(view_.fileSystemItems, (std::vector<std::string>{kept, lost, search}));
  EXPECT_EQ(view_.chosenFileSystem, 0);
  const std::string& disk = form.FileSystems().front().diskPath;
  EXPECT_EQ(view_.message, "1 lost NTFS volume found on " + disk + ", listed in step 2.");
  EXPECT_TRUE(view_.progressDetail.empty() && form.State().Progress.Text().empty());

  // Yes: the search of every sector finds it again; it is not listed twice.
  view_.confirmOrCancelAnswer = true;
  choose(2);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(view_.fileSystemItems, (std::vector<std::string>{kept, lost, search}));

  choose(1);
  form.SpeedButton3Click();
  ASSERT_TRUE(Idle());
  std::multiset<std::string> listed;
  const RowStore& master = form.State().ListView1;
  for (std::size_t row = 0; row < view_.rows.Size(); ++row) {
    listed.insert(master.Text(master[view_.rows.MasterIndex(row)], RowColumn::kFileName));
  }
  EXPECT_EQ(listed, (std::multiset<std::string>{"unlisted notes.txt", "unlisted report.txt", "unlisted small.txt"}));
}

// A disk image that is one volume, which the partition scan lists already.
TEST_F(MainFormCore, ASearchThatFindsNoLostVolumeSaysSo) {
  const std::string image = PathToUtf8(FixtureDir("ntfs-1k") / "volume.img");
  MainForm& form = Start({image});
  ASSERT_EQ(view_.fileSystemItems, (std::vector<std::string>{"NTFS Drive 0 (8.0 MiB)", "Search for lost volumes\u2026"}));
  view_.chosenFileSystem = 1;
  form.ComboBox1Change();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(view_.fileSystemItems.size(), 2u);
  EXPECT_EQ(view_.chosenFileSystem, -1);
  EXPECT_EQ(view_.message, "No lost NTFS volume found on " + form.FileSystems().front().diskPath +
                               ". A search of every sector may find more: choose \"Search for lost volumes\u2026\" "
                               "again and answer Yes.");
}

// A disk image whose second partition BitLocker encrypted, locked: step 2
// names it, and choosing it and step 3 say how to unlock it.
TEST_F(MainFormCore, ALockedBitLockerPartitionIsNamedAndExplained) {
  const std::string image = PathToUtf8(FixtureDir("bitlocker_disks") / "bitlocker_mbr.img");
  MainForm& form = Start({image});
  ASSERT_EQ(view_.fileSystemItems, (std::vector<std::string>{"NTFS Drive 0 (2.0 MiB, DATA)", "BitLocker Drive 1 (4.0 MiB)",
                                                             "Search for lost volumes\u2026"}));
  view_.chosenFileSystem = 1;
  form.ComboBox1Change();
  EXPECT_EQ(view_.message,
            std::string("BitLocker Drive 1 is encrypted with BitLocker and locked. ") + BitLockerUnlockAdvice());
  form.SpeedButton3Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(view_.panelAllFile, "No list made.");
  EXPECT_NE(view_.message.find(BitLockerUnlockAdvice()), std::string::npos) << view_.message;
  EXPECT_EQ(view_.message.find("No NTFS file system found"), std::string::npos) << view_.message;

  view_.chosenFileSystem = 0;  // the NTFS volume beside it says nothing of BitLocker
  form.ComboBox1Change();
  EXPECT_EQ(view_.message, "");
}

#ifndef _WIN32
// A disk without a drive letter is offered in step 1 by its model and size,
// next to "Disk image…", and read as an image is; its BitLocker partition,
// unlocked by cryptsetup, is read decrypted through the device mapper.
TEST_F(MainFormCore, APhysicalDiskIsOfferedAndItsUnlockedBitLockerVolumeIsReadDecrypted) {
  testing::FakeSystemTree tree;
  const std::vector<std::byte> volume = ReadWholeFile(FixtureDir("ntfs-1k") / "volume.img");
  tree.Disk("sdb", 16384).Attribute("sdb", "device/vendor", "SanDisk ").Attribute("sdb", "device/model", "Ultra");
  tree.Partition("sdb", "sdb1", 4096, 2048).Partition("sdb", "sdb2", 8192, 6144);
  tree.Holder("sdb2", "dm-0", "CRYPT-BITLK-5f8a-bitlk",
              std::string(reinterpret_cast<const char*>(volume.data()), volume.size()));
  fs::copy_file(FixtureDir("bitlocker_disks") / "bitlocker_mbr.img", tree.Roots().dev / "sdb");

  MainForm& form = Start({}, tree.Roots());
  form.SpeedButton1Click();
  const auto disk = std::find(view_.driveItems.begin(), view_.driveItems.end(), "Disk sdb: SanDisk Ultra (8.0 MiB)");
  ASSERT_NE(disk, view_.driveItems.end()) << ::testing::PrintToString(view_.driveItems);
  EXPECT_EQ(view_.driveItems.back(), "Disk image\u2026");
  EXPECT_EQ(*(view_.driveItems.end() - 2), *disk) << "the disks stand next to \"Disk image…\"";

  form.ComboBoxDevicesChange(static_cast<int>(disk - view_.driveItems.begin()));
  ASSERT_EQ(view_.fileSystemItems, (std::vector<std::string>{"NTFS Drive 0 (2.0 MiB, DATA)", "BitLocker Drive 1 (4.0 MiB)",
                                                             "Search for lost volumes\u2026"}));
  view_.chosenFileSystem = 1;
  form.ComboBox1Change();
  EXPECT_EQ(view_.message, "BitLocker Drive 1 is encrypted with BitLocker; it is unlocked, and is read decrypted "
                           "through " + (tree.Roots().dev / "dm-0").string() + ".");
  form.SpeedButton3Click();
  ASSERT_TRUE(Idle());
  std::size_t deleted = 0;
  for (const auto& row : ReadManifest("ntfs-1k")) deleted += row.deleted && !row.directory ? 1 : 0;
  EXPECT_EQ(view_.panelAllFile, "List of the files done.") << view_.message;
  EXPECT_EQ(view_.rows.Size(), deleted);
}
#endif

TEST_F(MainFormCore, GuidesAreReadFromTheDocsFolderBesideTheProgram) {
  MainForm& form = Start({});
  EXPECT_EQ(view_.focus, FirstFocus::kListDrives);
  form.ToolButton3Click();
  EXPECT_EQ(view_.loadedGuide, "{\\rtf1 Restore Guide}");
  EXPECT_TRUE(view_.guideShown);

  view_.guideShown = false;
  form.ToolButton4Click();  // no about.rtf
  EXPECT_FALSE(view_.guideShown);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find("about.rtf"), std::string::npos);

  form.ToolButton1Click();
  EXPECT_EQ(view_.closed, 1);
}

}  // namespace
}  // namespace velmora

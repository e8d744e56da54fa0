// The six steps on disk images: the full pass, the worker contract, failures
// said in plain words, and closing while a worker runs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>

#include "app/core/status_texts.h"
#include "app/window/preview_panel.h"
#include "app/window/special_progress_bar.h"
#include "devices/byte_size_text.h"
#include "fake_system_tree.h"
#include "fixture_volume.h"
#include "platform/decrypted_volume.h"
#include "ntfs/layout.h"
#include "ntfs_builder.h"
#include "preview_volume.h"
#include "window_harness.h"

namespace velmora::testing {

namespace {

namespace fs = std::filesystem;

// Builds the path of volume.img inside the fixture volume's folder. The device list shows such an
// image by its file name, which is why the tests choose it as "volume.img".
QString FixtureImage(const std::string& volume) {
  return QString::fromStdString((FixtureDir(volume) / "volume.img").string());
}

// The names the list must show for a fixture volume: its deleted plain
// files, in entry order.
QStringList ListedNames(const std::string& volume) {
  // Directories and files still in use are skipped. Manifest order is kept, so comparing with
  // ResultNames also checks the order of the rows, not just which names appear.
  QStringList names;
  for (const ManifestRow& row : ReadManifest(volume)) {
    if (row.deleted && !row.directory) names << QString::fromStdString(row.name);
  }
  return names;
}

// Copies the bytes so that QCOMPARE can set expected data against FileBytes. An empty vector gives
// an empty array.
QByteArray AsQByteArray(const std::vector<std::byte>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as "<missing>" rather than as empty. A restored file that
  // was never written therefore never compares equal to expected data that is empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Used on the settings file. A missing file yields "<missing>", which contains no setting line, so
// the contains() checks fail rather than pass.
QString ReadFileText(const QString& path) { return QString::fromUtf8(FileBytes(path)); }

void WriteBytes(const QString& path, const testing::Bytes& bytes) {
  // Creates or truncates `path` and writes every byte in binary mode, so image bytes reach the
  // disk without newline translation.
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// How many of this process's descriptors are open on `path`.
int DescriptorsOpenOn(const QString& path) {
  // Counts entries, not distinct files: two descriptors on the same image give 2. That is how
  // nextScanClosesTheEarlierDevice tells that an earlier handle is still open.
  int open = 0;
  // canonical resolves links and relative parts, so the comparison matches the absolute target the
  // kernel reports. It throws if `path` does not exist.
  const fs::path target = fs::canonical(path.toStdString());
  // Linux only: each entry of /proc/self/fd is a symbolic link to whatever that descriptor has
  // open.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    // With the error_code overload, an entry that cannot be read, such as one closed since the
    // listing, gives an empty path that never equals `target`, instead of throwing.
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == target) ++open;
  }
  return open;
}

// "1 file", "2 files", as the status texts count.
QString FileCount(int count) {
  // Singular only for exactly 1: 0 gives "0 files" and 2 gives "2 files". This matches the counts
  // the window writes in its status message.
  return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

// A disk with two NTFS partitions: the ntfs-1k fixture volume, then the
// ntfs-4k one.
QString TwoVolumeDisk(const QString& folder) {
  // The first partition starts at sector 2048, so the buffer begins as 2048 × 512 = 1,048,576
  // bytes holding only the partition table, followed by the two images.
  constexpr std::uint32_t kFirstStart = 2048;
  const auto first = ReadWholeFile(FixtureDir("ntfs-1k") / "volume.img");
  const auto second = ReadWholeFile(FixtureDir("ntfs-4k") / "volume.img");
  // Sector counts assume the images are whole multiples of 512 bytes. For example, an 8 MiB image
  // is 16384 sectors, so the second partition starts at 2048 + 16384 = 18432.
  const auto firstSectors = static_cast<std::uint32_t>(first.size() / 512);
  const auto secondSectors = static_cast<std::uint32_t>(second.size() / 512);
  testing::Bytes disk(std::size_t{kFirstStart} * 512);
  // Fills one 16-byte entry of the MBR partition table at byte 446: the type byte at +4, the start
  // sector at +8 and the sector count at +12. Slot 1 therefore lands at byte 462.
  const auto entry = [&disk](int slot, std::uint32_t start, std::uint32_t count) {
    const std::size_t at = 446 + 16 * static_cast<std::size_t>(slot);
    disk[at + 4] = std::byte{0x07};
    Put32(disk, at + 8, start);
    Put32(disk, at + 12, count);
  };
  entry(0, kFirstStart, firstSectors);
  entry(1, kFirstStart + firstSectors, secondSectors);
  // The boot signature in the last two bytes of sector 0; without it the bytes are not read as a
  // partition table.
  disk[510] = std::byte{0x55};
  disk[511] = std::byte{0xAA};
  // The images follow each other with no gap, which matches the start sectors written into the two
  // entries.
  disk.insert(disk.end(), first.begin(), first.end());
  disk.insert(disk.end(), second.begin(), second.end());
  const QString path = folder + QStringLiteral("/two-volumes.img");
  WriteBytes(path, disk);
  return path;
}

// A volume image whose MFT holds `count` deleted files, file00000.txt on.
QString ManyDeletedFilesImage(const QString& folder, int count) {
  VolumeBuilder volume;
  // The deleted files take entries from FirstScannedEntry on, so lastEntry is one past the last
  // record written.
  const std::uint64_t lastEntry = FirstScannedEntry + static_cast<std::uint64_t>(count);
  // Gives the volume enough clusters for the MFT to reach past its last record, plus 16 spare. For
  // example, with 1024-byte records in 4096-byte clusters, each cluster holds four records.
  volume.totalClusters = volume.mftCluster + (lastEntry * volume.RecordSize()) / volume.ClusterSize() + 16;
  for (int i = 0; i < count; ++i) {
    // Five digits zero-padded: file 42 is "file00042.txt". Up to 99999 the names keep walk order,
    // which aHundredThousandRowsArriveInWalkOrder checks row by row.
    const std::u16string name = QStringLiteral("file%1.txt").arg(i, 5, 10, QLatin1Char('0')).toStdU16String();
    // Each record is marked not in use, which makes it a deleted file that the scan lists.
    volume.SetRecord(FirstScannedEntry + static_cast<std::uint64_t>(i),
                     RecordBuilder().InUse(false).Sequence(2).StandardInformation(1, 2, 3, 4).FileName(name).Build());
  }
  const QString path = folder + QStringLiteral("/many.img");
  WriteBytes(path, volume.Build());
  return path;
}

QString LostVolumesImage(const std::string& image) {
  // The lost_volumes fixture holds several disk images; `image` names one of them.
  return QString::fromStdString((FixtureDir("lost_volumes") / image).string());
}

QStringList ItemTexts(const QComboBox* list) {
  QStringList texts;
  // Every item is collected, including the trailing "Search for lost volumes…", so comparisons
  // cover the whole step-2 list.
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

// The deleted files written on the volume at `start` of a lost_volumes disk.
QStringList DeletedFilesOn(const std::string& image, const std::string& start) {
  QStringList names;
  for (const auto& row : ReadFixtureManifest("lost_volumes", "files.tsv")) {
    // A file counts only if it lies on the given image, on the volume at that start sector, and is
    // flagged deleted. Start is compared as text, as the manifest gives it.
    if (row.Text("image") == image && row.Text("start") == start && row.Flag("deleted")) {
      names << QString::fromStdString(row.Text("name"));
    }
  }
  // Sorted because the callers sort the listed names too; order on disk is not what these
  // comparisons check.
  names.sort();
  return names;
}

}  // namespace

// Each private slot is one Qt Test case, run in declaration order. A slot ending in _data fills
// the table that the slot of the same name then runs once per row.
class WorkFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void fullPassRestoresTickedFilesByteIdentical_data();
  void fullPassRestoresTickedFilesByteIdentical();
  void keepFolderStructureRestoresTheTreeAndIsRemembered();
  void diskImagesComeFromTheCommandLineAndTheChooser();
  void workersNeverOverlap();
  void aRunningScanIsNotStartedTwice();
  void failuresAreSaidInPlainWords_data();
  void failuresAreSaidInPlainWords();
  void backupsStandInForDamagedOriginals_data();
  void backupsStandInForDamagedOriginals();
  void scanWithoutAChosenFileSystemSaysSo();
  void restoreWithNothingTickedSaysSo();
  void restoreOntoTheSourceDiskAsksFirst();
  void nextScanClosesTheEarlierDevice();
  void closingWhileAScanWaitsForTheWindow();
  void closingDuringTheWalk();
  void closingDuringARestoreDropsTheFileInProgress();
  void partialFilesAreCountedApart();
  void aHundredThousandRowsArriveInWalkOrder();
  void abortStopsTheWalkAndListsWhatWasFound();
  void theListBelongsToItsVolume();
  void aFilterTypedButNotSearchedIsSaid();
  void aFailedRestoreIsNotASuccess_data();
  void aFailedRestoreIsNotASuccess();
  void aRestoreCanBeStoppedAndClosingAsksFirst();
  void theFreeSpaceSearchAddsTheFilesOfAnEarlierFormat();
  void theContentSearchFindsAndRestoresAFileWhoseRecordWasReused();
  void aDiskWithNoNtfsVolumeIsOfferedWholeToTheContentSearch();
  void lostVolumesAreFoundListedAndScanned_data();
  void lostVolumesAreFoundListedAndScanned();
  void anAbortedSearchOfEverySectorKeepsWhatItFound();
  void recoverabilityIsShownSortedAndSaid();
  void aDiskWithoutALetterIsChosenInStepOneAndItsBitLockerVolumeRead();
  void thePreviewShowsAPictureATextAndABinaryFile();
  void thePreviewShowsRowsTheContentSearchFound_data();
  void thePreviewShowsRowsTheContentSearchFound();
  void spaceAndEnterTickTheFocusedRow();

 private:
  // Large enough that a scan or restore on this volume takes long enough to be aborted or closed
  // while running.
  static constexpr int kManyRows = 100000;
  // A volume with kManyRows deleted files, made once for the tests that need it.
  QString ManyRowsImage();

  // Lives as long as the test object, so the large image made on first use serves every test that
  // needs it.
  QTemporaryDir manyRowsFolder_;
  // The RTF image is made in a _data slot but read later by the test slot, so its folder must
  // outlive the data function.
  QTemporaryDir freeSpaceFolder_;
  QString manyRowsImage_;
};

QString WorkFlowTest::ManyRowsImage() {
  // Built lazily on the first call and cached; later calls return the same path without building
  // again.
  if (manyRowsImage_.isEmpty()) manyRowsImage_ = ManyDeletedFilesImage(manyRowsFolder_.path(), kManyRows);
  return manyRowsImage_;
}

void WorkFlowTest::fullPassRestoresTickedFilesByteIdentical_data() {
  QTest::addColumn<QString>("volume");
  // One row per fixture volume, named after it, so a failure says which volume's layout broke the
  // pass.
  for (const std::string& volume : FixtureVolumes()) QTest::newRow(volume.c_str()) << QString::fromStdString(volume);
}

void WorkFlowTest::fullPassRestoresTickedFilesByteIdentical() {
  QFETCH(QString, volume);
  const std::string name = volume.toStdString();
  WindowHarness h({FixtureImage(name)});

  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")));
  // Step 2 lists the volume but leaves it unchosen at index -1; the scan must not start on a file
  // system the user never picked.
  QCOMPARE(h.Ui().ComboBox1->itemText(0), QStringLiteral("NTFS Drive 0 (8.0 MiB)"));
  QCOMPARE(h.Ui().ComboBox1->currentIndex(), -1);
  QVERIFY(h.ChooseFirstFileSystem());
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.ResultNames(), ListedNames(name));
  QCOMPARE(h.StatusPanel(0), QStringLiteral("The number of added elements: "));
  QCOMPARE(h.StatusPanel(1), QString::number(ListedNames(name).size()));
  QVERIFY(h.Ui().ListView2->isEnabled());
  // After a finished scan, the progress text is cleared and the special progress bar hides. QTRY
  // is used because hiding may take a turn of the event loop.
  QVERIFY(h.Window().State().Progress.Text().empty());
  QTRY_VERIFY(!h.Ui().JvSpecialProgress1->isVisible());

  // Searching in upper case finds two rows named in lower case, so name search ignores case.
  QVERIFY(h.SearchInNames(QStringLiteral("REPORT.TXT")));
  QCOMPARE(h.ResultNames(), (QStringList{"report.txt", "report.txt"}));
  QAbstractItemModel* model = h.Ui().ListView2->model();
  // Column 10 shows the folder each file was deleted from, which is what tells the two same-named
  // rows apart.
  QCOMPARE(model->index(0, 10).data().toString(), QStringLiteral("alpha"));
  QCOMPARE(model->index(1, 10).data().toString(), QStringLiteral("beta"));
  QCOMPARE(h.TickRowsNamed(QStringLiteral("report.txt")), 2);

  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  QCOMPARE(h.StatusPanel(0), QStringLiteral("Number of recovered files: "));
  QCOMPARE(h.StatusPanel(1), QStringLiteral("2"));
  QCOMPARE(h.StatusMessage(), QStringLiteral("2 files written, 0 failed."));

  // Same names: the second file is never written over the first.
  const auto rows = ReadManifest(name);
  // The first report.txt keeps its name and the second gets " (2)" before the extension. Both are
  // compared with the manifest's expected bytes for their own entries.
  QCOMPARE(FileBytes(output + QStringLiteral("/report.txt")),
           AsQByteArray(ExpectedData(name, ManifestCase(rows, "same_name_alpha").entry)));
  QCOMPARE(FileBytes(output + QStringLiteral("/report (2).txt")),
           AsQByteArray(ExpectedData(name, ManifestCase(rows, "same_name_beta").entry)));
  // Exactly two files: no extra copy and no temporary file is left beside them.
  QCOMPARE(QDir(output).entryList(QDir::Files).size(), 2);
  // A clean pass raises no error box and no message box.
  QVERIFY(h.Prompts().errors.isEmpty() && h.Prompts().messages.isEmpty());
}

void WorkFlowTest::keepFolderStructureRestoresTheTreeAndIsRemembered() {
  const std::string volume = "ntfs-1k";
  WindowHarness h({FixtureImage(volume)});
  QVERIFY(!h.Ui().CheckBoxKeepFolders->isChecked());
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  // The click itself writes the setting; the next line checks the settings file before any
  // restart.
  QTest::mouseClick(h.Ui().CheckBoxKeepFolders, Qt::LeftButton);
  QVERIFY(h.Ui().CheckBoxKeepFolders->isChecked());
  QVERIFY(ReadFileText(h.SettingsPath()).contains(QStringLiteral("CheckBoxKeepFolders->Checked=1\n")));

  for (const char* name : {"report.txt", "photo1.jpg", "photo2.jpg", "note.txt"}) {
    // report.txt is in two folders, so two rows get ticked; the other names have one row each.
    // That makes five files in all.
    QCOMPARE(h.TickRowsNamed(QString::fromLatin1(name)), name == std::string("report.txt") ? 2 : 1);
  }
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  QCOMPARE(h.StatusMessage(), QStringLiteral("5 files written, 0 failed."));
  const auto rows = ReadManifest(volume);
  const QList<QPair<QString, const char*>> expected = {{"alpha/report.txt", "same_name_alpha"},
                                                       {"beta/report.txt", "same_name_beta"},
                                                       {"trip/photo1.jpg", "trip_photo1"},
                                                       {"trip/day2/photo2.jpg", "trip_day2_photo2"},
                                                       {"note.txt", "resident"}};
  for (const auto& [path, caseName] : expected) {
    QCOMPARE(FileBytes(output + QLatin1Char('/') + path),
             AsQByteArray(ExpectedData(volume, ManifestCase(rows, caseName).entry)));
  }
  // With the option on, folder paths are rebuilt under the output folder, while note.txt, deleted
  // from the root, stays at the top.
  QCOMPARE(QDir(output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           (QStringList{"alpha", "beta", "note.txt", "trip"}));

  // Remembered at the next start; unticked, the output is flat again.
  h.Restart();
  QVERIFY(h.Ui().CheckBoxKeepFolders->isChecked());
  QTest::mouseClick(h.Ui().CheckBoxKeepFolders, Qt::LeftButton);
  QVERIFY(ReadFileText(h.SettingsPath()).contains(QStringLiteral("CheckBoxKeepFolders->Checked=0\n")));
  h.Restart();
  QVERIFY(!h.Ui().CheckBoxKeepFolders->isChecked());
}

void WorkFlowTest::diskImagesComeFromTheCommandLineAndTheChooser() {
  const QString first = FixtureImage("ntfs-1k");
  const QString second = FixtureImage("ntfs-4k");
  WindowHarness h({first});
  QComboBox* devices = h.Ui().ComboBoxDevices;
  // The image named on the command line is chosen already, its file system
  // listed, then "Search for lost volumes…".
  QCOMPARE(devices->currentIndex(), 0);
  QCOMPARE(devices->currentText(), QStringLiteral("volume.img (disk image)"));
  // The volume's file system plus "Search for lost volumes…", with neither chosen.
  QCOMPARE(h.Ui().ComboBox1->count(), 2);
  QCOMPARE(h.Ui().ComboBox1->currentIndex(), -1);

  // A cancelled chooser leaves the choice as it was.
  h.Prompts().imageAnswer.reset();
  QVERIFY(h.ChooseDevice(QStringLiteral("Disk image")));
  QCOMPARE(devices->count(), 2);
  QCOMPARE(devices->currentIndex(), 0);
  QCOMPARE(h.Ui().ComboBox1->count(), 2);

  // Once chosen, the second image joins the list, making three items: two images and "Disk
  // image…".
  h.Prompts().imageAnswer = second;
  QVERIFY(h.ChooseDevice(QStringLiteral("Disk image")));
  QCOMPARE(devices->count(), 3);
  QCOMPARE(h.Ui().ComboBox1->count(), 2);
  QVERIFY(h.ChooseFirstFileSystem() && h.MakeSystemList());
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-4k"));

  // A new drive list keeps the images and "Disk image…", with nothing chosen,
  // so no file system is listed either.
  QTest::mouseClick(h.Ui().SpeedButton1, Qt::LeftButton);
  QCOMPARE(devices->currentIndex(), -1);
  QCOMPARE(devices->itemText(devices->count() - 1), QStringLiteral("Disk image\u2026"));
  // count − 1 is "Disk image…" and count − 2 is the second image, so count − 3 is the first image
  // named on the command line.
  QCOMPARE(devices->itemText(devices->count() - 3), QStringLiteral("volume.img (disk image)"));
  QCOMPARE(h.Ui().ComboBox1->count(), 0);
}

void WorkFlowTest::workersNeverOverlap() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  h.ChooseOutputFolder(h.NewOutputFolder());

  QVERIFY(h.MakeSystemList());
  QVERIFY(!h.StatusPanel(1).isEmpty());
  // The scan's first step waits for the window thread, which this test holds.
  h.Window().SpeedButton3Click();
  QVERIFY(h.Window().IdThreadComponent1().IsRunning());
  // The count of the earlier list is gone with it.
  QVERIFY(h.StatusPanel(0).isEmpty() && h.StatusPanel(1).isEmpty());
  // Steps 1 and 2 wait while a worker uses the volume.
  for (QWidget* step : {static_cast<QWidget*>(h.Ui().SpeedButton1), static_cast<QWidget*>(h.Ui().ComboBoxDevices),
                        static_cast<QWidget*>(h.Ui().ComboBox1)}) {
    QVERIFY(!step->isEnabled());
  }
  QVERIFY(!h.Ui().SpeedButton2->isEnabled());
  QVERIFY(!h.Ui().SpeedButton4->isEnabled());
  QVERIFY(h.Ui().SpeedButton3->isEnabled());
  // The handlers are called directly, bypassing the disabled buttons. This shows the handlers
  // themselves refuse to start a second worker: IdThreadComponent3 and IdThreadComponent2 stay
  // idle.
  h.Window().SpeedButton2Click();
  h.Window().SpeedButton4Click();
  QVERIFY(!h.Window().IdThreadComponent3().IsRunning());
  QVERIFY(!h.Window().IdThreadComponent2().IsRunning());
  QVERIFY(h.WaitUntilIdle());

  h.Window().SpeedButton2Click();
  // The name search runs on IdThreadComponent3 and blocks the scan and restore buttons while it
  // runs.
  QVERIFY(h.Window().IdThreadComponent3().IsRunning());
  QVERIFY(!h.Ui().SpeedButton3->isEnabled());
  QVERIFY(!h.Ui().SpeedButton4->isEnabled());
  h.Window().SpeedButton3Click();
  QVERIFY(!h.Window().IdThreadComponent1().IsRunning());
  QVERIFY(h.WaitUntilIdle());

  // note.txt is ticked so that the restore below has something to write; without a ticked row it
  // would stop at once with nothing written.
  QCOMPARE(h.TickRowsNamed(QStringLiteral("note.txt")), 1);
  h.Window().SpeedButton4Click();
  // The restore runs on IdThreadComponent2. While it runs, the scan and search handlers start
  // nothing, and steps 1 and 2 stay disabled.
  QVERIFY(h.Window().IdThreadComponent2().IsRunning());
  QVERIFY(!h.Ui().SpeedButton2->isEnabled() && !h.Ui().SpeedButton3->isEnabled() && !h.Ui().SpeedButton4->isEnabled());
  h.Window().SpeedButton3Click();
  h.Window().SpeedButton2Click();
  QVERIFY(!h.Window().IdThreadComponent1().IsRunning() && !h.Window().IdThreadComponent3().IsRunning());
  QVERIFY(!h.Ui().ComboBoxDevices->isEnabled() && !h.Ui().ComboBox1->isEnabled());
  QVERIFY(h.WaitUntilIdle());
  QCOMPARE(h.PanelAllFileCaption(), QStringLiteral("Recovery completed."));
  // Once idle, steps 1 and 2 are enabled again.
  QVERIFY(h.Ui().SpeedButton1->isEnabled() && h.Ui().ComboBoxDevices->isEnabled() && h.Ui().ComboBox1->isEnabled());
}

void WorkFlowTest::aRunningScanIsNotStartedTwice() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  // The second call comes while the first scan is still waiting for the window thread. It must not
  // start a second pass.
  h.Window().SpeedButton3Click();
  h.Window().SpeedButton3Click();
  QVERIFY(h.WaitUntilIdle());
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-1k"));
  // The master list holds exactly one copy of each deleted file, so no rows came from a second,
  // overlapping walk.
  QCOMPARE(h.Window().State().ListView1.Size(), static_cast<std::size_t>(ListedNames("ntfs-1k").size()));
  // A finished worker runs a new pass on the next press.
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-1k"));
}

// The MFT's own record loses its "FILE" signature, and so does its copy in
// $MFTMirr when `mirrorToo`; the boot sector stays.
void DamageMftRecordZero(const QString& image, bool mirrorToo) {
  // Opened for both reading and writing so that bytes can be patched in place without truncating
  // the image.
  std::fstream disk(image.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
  namespace boot = ntfs_layout::boot_sector;
  testing::Bytes sector(boot::kSize);
  disk.read(reinterpret_cast<char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
  // Cluster size is bytes per sector times sectors per cluster, as read from the boot sector. For
  // example, 512 × 8 = 4096, and an MFT at cluster 4 then begins at byte 16384.
  const std::uint64_t clusterSize =
      std::uint64_t{*ReadU16(sector, boot::kBytesPerSector)} * *ReadU8(sector, boot::kSectorsPerCluster);
  for (const std::size_t field : {boot::kMftCluster, boot::kMftMirrorCluster}) {
    // The MFT comes first in the list, so breaking at the mirror leaves only the primary record
    // damaged.
    if (field == boot::kMftMirrorCluster && !mirrorToo) break;
    disk.seekp(static_cast<std::streamoff>(*ReadU64(sector, field) * clusterSize));
    // Overwrites the first four bytes of the record, where its signature lies.
    disk.write("XXXX", 4);
  }
}

// Bytes per sector 0 in the boot sector, and in its backup in the volume's
// last sector when `backupToo`.
void DamageBootSectors(const QString& image, bool backupToo) {
  // The image is the volume itself, so its last boot-sector-sized block is where the backup boot
  // sector sits.
  const std::uint64_t size = QFileInfo(image).size();
  std::fstream disk(image.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
  for (const std::uint64_t sector : {std::uint64_t{0}, size - ntfs_layout::boot_sector::kSize}) {
    // Sector 0 comes first, so breaking here damages only the primary boot sector.
    if (sector != 0 && !backupToo) break;
    disk.seekp(static_cast<std::streamoff>(sector + ntfs_layout::boot_sector::kBytesPerSector));
    // Two zero bytes make the bytes-per-sector field 0. The string literal supplies both NULs.
    disk.write("\0\0", 2);
  }
}

void WorkFlowTest::failuresAreSaidInPlainWords_data() {
  QTest::addColumn<QString>("damage");
  // Each message's %1 is filled in with the disk image's path when the row runs.
  QTest::addColumn<QString>("message");  // %1: the image's path
  // One MiB of zero bytes holds no NTFS boot sector anywhere.
  QTest::newRow("no NTFS on the disk") << "zeros"
                                       << QStringLiteral("No NTFS file system found on %1. ") +
                                              QString::fromUtf8(kNoFileSystemHint);
  QTest::newRow("image gone before the scan") << "remove" << "Cannot open %1: no such file or device.";
  QTest::newRow("MFT cannot be mounted") << "mft" << "The NTFS volume on %1 is damaged: not a valid MFT record.";
  QTest::newRow("boot sector geometry") << "geometry"
                                        << "The NTFS volume on %1 is damaged: its boot sector gives a sector, "
                                           "cluster or MFT record size that no NTFS volume has.";
}

void WorkFlowTest::failuresAreSaidInPlainWords() {
  QFETCH(QString, damage);
  QFETCH(QString, message);
  QTemporaryDir folder;
  const QString image = folder.path() + QStringLiteral("/disk.img");
  if (damage == "zeros") {
    // 1 << 20 = 1,048,576 zero bytes, written as a new image.
    WriteBytes(image, testing::Bytes(1 << 20));
  } else {
    QVERIFY(QFile::copy(FixtureImage("ntfs-1k"), image));
  }
  // Both copies of record 0 are damaged, so no backup can stand in and the scan must fail.
  if (damage == "mft") DamageMftRecordZero(image, true);
  // Bytes per sector 0: the boot sector still says NTFS, so the volume is listed.
  if (damage == "geometry") DamageBootSectors(image, true);
  WindowHarness h({image});
  QVERIFY(h.ChooseDevice(QStringLiteral("disk.img")));
  // A disk with no NTFS is reported as soon as it is chosen in step 1, so there is no scan to run.
  if (damage == "zeros") {
    QCOMPARE(h.StatusMessage(), message.arg(image));
    // The search for lost volumes, and the whole disk offered to the content search.
    QCOMPARE(h.Ui().ComboBox1->count(), 2);
    return;
  }
  QVERIFY(h.ChooseFirstFileSystem());
  // The image disappears after step 2 has listed its volume but before step 3 opens it.
  if (damage == "remove") QVERIFY(QFile::remove(image));
  // A failed scan ends with "No list made." in the caption, not with the usual completion text.
  QVERIFY(h.MakeSystemList(QStringLiteral("No list made.")));
  QVERIFY2(h.StatusMessage().startsWith(message.arg(image)), qPrintable(h.StatusMessage()));
  QVERIFY(h.ResultNames().isEmpty());
  // A failed scan leaves no device open, no progress text and no progress bar.
  QVERIFY(!h.Window().State().DeviceHandle);
  QVERIFY(h.Window().State().Progress.Text().empty());
  QTRY_VERIFY(!h.Ui().JvSpecialProgress1->isVisible());
}

void WorkFlowTest::backupsStandInForDamagedOriginals_data() {
  QTest::addColumn<QString>("damage");
  QTest::addColumn<QString>("message");
  QTest::newRow("MFT record 0") << "mft" << "Used $MFTMirr.";
  QTest::newRow("boot sector") << "geometry" << "Used the backup boot sector.";
}

void WorkFlowTest::backupsStandInForDamagedOriginals() {
  QFETCH(QString, damage);
  QFETCH(QString, message);
  QTemporaryDir folder;
  const QString image = folder.path() + QStringLiteral("/disk.img");
  QVERIFY(QFile::copy(FixtureImage("ntfs-1k"), image));
  // Makes the copy writable by its owner, since the damage functions open it for writing.
  QFile(image).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // Only the primary copy is damaged here; the backup left intact must be used in its place.
  if (damage == "mft") DamageMftRecordZero(image, false);
  if (damage == "geometry") DamageBootSectors(image, false);
  WindowHarness h({image});
  QVERIFY(h.ChooseDevice(QStringLiteral("disk.img")) && h.ChooseFirstFileSystem());
  QVERIFY(h.MakeSystemList());
  // With the backup used, the full list still appears, and the status message says which backup
  // served.
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-1k"));
  QCOMPARE(h.StatusMessage(), message);
}

void WorkFlowTest::scanWithoutAChosenFileSystemSaysSo() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  // Choosing a device leaves step 2 at -1, so the scan has no file system to read.
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")));
  QVERIFY(h.MakeSystemList(QStringLiteral("No list made.")));
  QCOMPARE(h.StatusMessage(), QStringLiteral("Choose a file system in step 2 first."));
  QVERIFY(h.ResultNames().isEmpty());
  // A refused scan writes no count into the status panels.
  QVERIFY(h.StatusPanel(0).isEmpty() && h.StatusPanel(1).isEmpty());
}

void WorkFlowTest::restoreWithNothingTickedSaysSo() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  // The restore is refused up front: the caption reads "Nothing restored." and no worker writes
  // anything.
  QVERIFY(h.Restore(QStringLiteral("Nothing restored.")));
  QCOMPARE(h.StatusPanel(0), QStringLiteral("Element has not been selected "));
  QCOMPARE(h.StatusPanel(1), QStringLiteral("..."));
  QCOMPARE(h.StatusMessage(), QStringLiteral("No file is ticked: tick the files to restore in the list first."));
  // The restore button stays enabled, so the user can tick files and press it again.
  QVERIFY(h.Ui().SpeedButton4->isEnabled());
  QVERIFY(QDir(output).isEmpty());

  // The same with a list that a filter left empty.
  QVERIFY(h.SearchInNames(QStringLiteral("zzz")));
  QVERIFY(h.Restore(QStringLiteral("Nothing restored.")));
  QCOMPARE(h.StatusMessage(), QStringLiteral("The list is empty: there is nothing to restore."));
}

void WorkFlowTest::restoreOntoTheSourceDiskAsksFirst() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  h.SetOutputLiesOnSource(true);
  // The output-on-source setting takes effect only in a new window.
  h.Restart();
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  QCOMPARE(h.TickRowsNamed(QStringLiteral("note.txt")), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);

  h.Prompts().confirmAnswer = false;
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  // Pressing restore asks exactly once, and the question names the chosen output folder.
  QCOMPARE(h.Prompts().questions.size(), 1);
  QVERIFY(h.Prompts().questions.front().contains(output));
  // "No" starts no worker and writes nothing.
  QVERIFY(!h.Window().IsAnyWorkerRunning());
  QVERIFY(QDir(output).isEmpty());

  h.Prompts().confirmAnswer = true;
  QVERIFY(h.Restore());
  // The second press asks again; a "Yes" is never remembered between presses.
  QCOMPARE(h.Prompts().questions.size(), 2);
  QCOMPARE(QDir(output).entryList(QDir::Files), QStringList{"note.txt"});
}

void WorkFlowTest::nextScanClosesTheEarlierDevice() {
  const QString image = FixtureImage("ntfs-1k");
  WindowHarness h({image});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  QVERIFY(h.MakeSystemList());
  // After a scan the device stays open, which the list later needs for restoring; one descriptor
  // is the handle the window keeps.
  QCOMPARE(DescriptorsOpenOn(image), 1);
  // Still one after a second scan, so the earlier handle was closed before the new one was opened.
  QVERIFY(h.MakeSystemList());
  QCOMPARE(DescriptorsOpenOn(image), 1);
}

void WorkFlowTest::closingWhileAScanWaitsForTheWindow() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  // Without the event loop running, the worker stays parked on its first step, waiting for the
  // window thread.
  h.Window().SpeedButton3Click();
  QVERIFY(h.Window().IdThreadComponent1().IsRunning());
  // close() runs on the window thread that the worker waits for. It must stop the worker without a
  // deadlock, and no worker is running when it returns.
  h.Window().close();
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

void WorkFlowTest::closingDuringTheWalk() {
  WindowHarness h({ManyRowsImage()});
  QVERIFY(h.ChooseDevice(QStringLiteral("many.img")) && h.ChooseFirstFileSystem());
  h.Window().SpeedButton3Click();
  // That panel text appears once the walk reports deleted files, so the close below hits a walk in
  // progress. It waits up to 60 seconds.
  QVERIFY(QTest::qWaitFor([&] { return h.StatusPanel(0) == QStringLiteral("Found deleted file: "); }, 60000));
  h.Window().close();
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

void WorkFlowTest::closingDuringARestoreDropsTheFileInProgress() {
  // One deleted file of 1,000 runs, read with the window's pause before each:
  // it takes seconds to write.
  VolumeBuilder v;
  // A negative value gives the record size as a power of two, 2^12 = 4096 bytes, matching
  // RecordBuilder(4096) below.
  v.clustersPerRecord = -12;
  v.SetCluster(100, Bytes(4096, std::byte{'a'}));
  v.SetCluster(101, Bytes(4096, std::byte{'b'}));
  std::vector<Run> runs;
  // 500 pairs make 1,000 runs of one cluster each, alternating between clusters 100 and 101.
  for (int i = 0; i < 500; ++i) runs.insert(runs.end(), {{1, 100}, {1, 101}});
  // The run list covers VCN 0 to 999, and the data size is 1,000 × 4096 = 4,096,000 bytes.
  v.SetRecord(30, RecordBuilder(4096).InUse(false).FileName(u"slow.bin")
                      .NonResidentData(EncodeRuns(runs), 0, runs.size() - 1, runs.size() * 4096).Build());
  QTemporaryDir folder;
  const QString image = folder.path() + QStringLiteral("/slow.img");
  WriteBytes(image, v.Build());
  WindowHarness h({image});
  QVERIFY(h.ChooseDevice(QStringLiteral("slow.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  QCOMPARE(h.TickRowsNamed(QStringLiteral("slow.bin")), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  // Close once the file is being written: its temporary file holds some of it.
  QVERIFY(QTest::qWaitFor(
      [&] {
        const QFileInfoList parts =
            QDir(output, QStringLiteral(".velmora-*.part"), QDir::NoSort, QDir::Files | QDir::Hidden).entryInfoList();
        // A part file with some bytes in it shows the file is partly written, so the close lands
        // mid-file.
        return !parts.isEmpty() && parts.front().size() > 0;
      },
      60000));
  // Closing during a restore asks first; "Yes" lets the close go on.
  h.Prompts().confirmAnswer = true;
  h.Window().close();
  QVERIFY(!h.Window().IsAnyWorkerRunning());
  // Hidden files are listed too: the partly written temporary file is removed and no final file
  // appears.
  QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void WorkFlowTest::partialFilesAreCountedApart() {
  // The image ends 20,000 bytes into random.bin (40,000 bytes, one run): the
  // rest of it is written as zeros.
  const auto rows = ReadManifest("ntfs-1k");
  const ManifestRow& random = ManifestCase(rows, "nonresident");
  const auto data = ExpectedData("ntfs-1k", random.entry);
  std::vector<std::byte> bytes = ReadWholeFile(FixtureDir("ntfs-1k") / "volume.img");
  // Finds random.bin's bytes inside the image, so the cut can be placed relative to the file's
  // data.
  const auto start = std::search(bytes.begin(), bytes.end(), data.begin(), data.end());
  QVERIFY(start != bytes.end());
  // Keeps the first 20,000 bytes of the 40,000-byte file and drops everything after them in the
  // image.
  bytes.erase(start + 20000, bytes.end());
  QTemporaryDir folder;
  const QString image = folder.path() + QStringLiteral("/cut.img");
  WriteBytes(image, bytes);
  WindowHarness h({image});
  QVERIFY(h.ChooseDevice(QStringLiteral("cut.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  QCOMPARE(h.TickRowsNamed(QStringLiteral("random.bin")), 1);
  QCOMPARE(h.TickRowsNamed(QStringLiteral("note.txt")), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  // Clearing the caption first means the wait below can only be satisfied by this restore's own
  // completion text.
  h.Ui().PanelAllFile->clear();
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor(
      [&] { return h.PanelAllFileCaption() == QStringLiteral("Recovery completed with partial files."); }, 60000));
  QVERIFY(h.WaitUntilIdle());
  // note.txt is written whole and random.bin partly. A partial file is counted apart from failures
  // and is not an error.
  QCOMPARE(h.StatusMessage(), QStringLiteral("1 file written, 1 partial (zeros where the disk could not be read), 0 failed."));
  // Panel 1 counts both files as recovered.
  QCOMPARE(h.StatusPanel(1), QStringLiteral("2"));
  QVERIFY(h.Prompts().errors.isEmpty());
  // The cut-off part is filled, so the file keeps its full 40,000-byte size.
  QCOMPARE(QFileInfo(output + QStringLiteral("/random.bin")).size(), qint64{40000});
}

void WorkFlowTest::aHundredThousandRowsArriveInWalkOrder() {
  WindowHarness h({ManyRowsImage()});
  QVERIFY(h.ChooseDevice(QStringLiteral("many.img")) && h.ChooseFirstFileSystem());
  QVERIFY(h.MakeSystemList());
  // Panel 1 shows the count as a number, and the model holds exactly kManyRows rows.
  QCOMPARE(h.StatusPanel(1), QString::number(kManyRows));
  QAbstractItemModel* model = h.Ui().ListView2->model();
  QCOMPARE(model->rowCount(), kManyRows);
  // Samples the first rows, both sides of 4096, the middle and the last row. The name and column 5
  // must match the row's place in walk order; for example, row 4096 shows "file04096.txt" and
  // "4096".
  for (int row : {0, 1, 4095, 4096, 50000, kManyRows - 1}) {
    QCOMPARE(model->index(row, 1).data().toString(), QStringLiteral("file%1.txt").arg(row, 5, 10, QLatin1Char('0')));
    QCOMPARE(model->index(row, 5).data().toString(), QString::number(row));
  }
}

void WorkFlowTest::abortStopsTheWalkAndListsWhatWasFound() {
  WindowHarness h({ManyRowsImage()});
  QVERIFY(h.ChooseDevice(QStringLiteral("many.img")) && h.ChooseFirstFileSystem());
  // Pressed before the scan, "Abort list-making" changes nothing.
  QTest::mouseClick(h.Ui().SpeedButton5, Qt::LeftButton);
  h.Window().SpeedButton3Click();
  // Once the first rows have reached the master list, the walk is far from done.
  QVERIFY(QTest::qWaitFor([&] { return h.Window().State().ListView1.Size() > 0; }, 60000));
  // The status bar says how far the walk has got.
  QTRY_VERIFY(h.Ui().StatusProgress->text().contains(QStringLiteral(" MFT records (")));
  QTest::mouseClick(h.Ui().SpeedButton5, Qt::LeftButton);
  // An aborted list says so, and how much it holds: it is not the whole answer.
  const QString aborted = QStringLiteral("List-making aborted: ");
  // The caption starts with "List-making aborted: " and then gives the count found.
  QVERIFY(QTest::qWaitFor([&] { return h.PanelAllFileCaption().startsWith(aborted); }, 60000));
  QVERIFY(h.WaitUntilIdle());
  QCOMPARE(h.StatusMessage(), QStringLiteral("Aborted: only the files found until then are listed."));
  const int found = static_cast<int>(h.Window().State().ListView1.Size());
  // Strictly between 0 and kManyRows, so the walk did stop partway.
  QVERIFY(found > 0 && found < kManyRows);
  // The caption's count equals the master list's size and the rows shown.
  QCOMPARE(h.PanelAllFileCaption(), aborted + QString::number(found) + QStringLiteral(" files found."));
  QCOMPARE(h.Ui().ListView2->model()->rowCount(), found);
  QVERIFY(h.Ui().ListView2->isEnabled());
  QTRY_VERIFY(!h.Ui().JvSpecialProgress1->isVisible());
  QTRY_VERIFY(!h.Ui().StatusProgress->isVisible());

  // The next scan walks the whole volume again.
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.Ui().ListView2->model()->rowCount(), kManyRows);
}

void WorkFlowTest::theListBelongsToItsVolume() {
  QTemporaryDir folder;
  const QString disk = TwoVolumeDisk(folder.path());
  // The two-volume disk is chosen first, so step 2 lists its two NTFS volumes plus the search
  // item. The ntfs-4k image is added as a second device.
  WindowHarness h({disk, FixtureImage("ntfs-4k")});
  QComboBox* fileSystems = h.Ui().ComboBox1;
  QCOMPARE(fileSystems->count(), 3);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  const auto scanned = [&](int fileSystem) {
    fileSystems->setCurrentIndex(fileSystem);
    // A scan counts as having read the chosen volume when it lists exactly one note.txt.
    return h.MakeSystemList() && h.TickRowsNamed(QStringLiteral("note.txt")) == 1;
  };
  // What is left of a list once the choice it was made from has changed.
  const auto listIsGone = [&] {
    // A cleared list leaves nothing behind: no rows shown, an empty master list, no device open,
    // and empty panels and caption.
    return h.ResultNames().isEmpty() && h.Window().State().ListView1.Size() == 0 &&
           !h.Window().State().DeviceHandle && h.StatusPanel(0).isEmpty() && h.StatusPanel(1).isEmpty() &&
           h.PanelAllFileCaption().isEmpty();
  };

  // Another file system in step 2: the list goes, and nothing of the old
  // volume can be restored.
  QVERIFY(scanned(0));
  // Index 0 is the ntfs-1k volume, so its 1024-byte records show which volume was read.
  QCOMPARE(h.Window().State().Drive.RecordSize(), 1024U);
  fileSystems->setCurrentIndex(1);
  QVERIFY(listIsGone());
  // With the list gone, a restore finds no list at all, which gives a different message from
  // "nothing ticked".
  QVERIFY(h.Restore(QStringLiteral("Nothing restored.")));
  QCOMPARE(h.StatusMessage(), QStringLiteral("There is no list yet: make the list of deleted files first (step 3)."));
  QVERIFY(QDir(output).isEmpty());
  // The next scan reads the file system chosen now.
  QVERIFY(scanned(1));
  // The second volume has 4096-byte records, so this scan read index 1.
  QCOMPARE(h.Window().State().Drive.RecordSize(), 4096U);

  // Another drive in step 1: step 2 lists that drive's file systems, none chosen.
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")));
  QVERIFY(listIsGone());
  QCOMPARE(fileSystems->count(), 2);
  QCOMPARE(fileSystems->currentIndex(), -1);

  // "List drivers": no drive is chosen, so no file system is, and a scan reads nothing.
  QVERIFY(h.ChooseDevice(QStringLiteral("two-volumes.img")) && scanned(0));
  // Re-listing drives leaves step 1 unchosen, so step 2 holds nothing at all.
  QTest::mouseClick(h.Ui().SpeedButton1, Qt::LeftButton);
  QVERIFY(listIsGone());
  QCOMPARE(fileSystems->count(), 0);
  QVERIFY(h.MakeSystemList(QStringLiteral("No list made.")));
  QCOMPARE(h.StatusMessage(), QStringLiteral("Choose a file system in step 2 first."));
  QVERIFY(QDir(output).isEmpty());
}

// A disk whose partitions no drive letter or mount reaches stands in step 1
// by its model and size; its BitLocker partition is named in step 2 and,
// locked, explained, then, once cryptsetup unlocked it, read decrypted.
void WorkFlowTest::aDiskWithoutALetterIsChosenInStepOneAndItsBitLockerVolumeRead() {
  FakeSystemTree tree;
  // A 16384-sector disk is 8 MiB of 512-byte sectors, as the item text shows.
  tree.Disk("sdb", 16384).Attribute("sdb", "device/model", "Portable SSD T7");
  tree.Partition("sdb", "sdb1", 4096, 2048).Partition("sdb", "sdb2", 8192, 6144);
  // The bytes of the fake disk come from a fixture holding a BitLocker partition.
  fs::copy_file(FixtureDir("bitlocker_disks") / "bitlocker_mbr.img", tree.Roots().dev / "sdb");
  WindowHarness h;
  // The window looks for disks under the fake tree's roots, which take effect only after Restart.
  h.SetSystemRoots(tree.Roots());
  h.Restart();
  QTest::mouseClick(h.Ui().SpeedButton1, Qt::LeftButton);
  QComboBox* devices = h.Ui().ComboBoxDevices;
  // The last item is "Disk image…", so the disk found in the tree sits just before it.
  QCOMPARE(devices->itemText(devices->count() - 2), QStringLiteral("Disk sdb: Portable SSD T7 (8.0 MiB)"));
  QVERIFY(h.ChooseDevice(QStringLiteral("Disk sdb")));
  QComboBox* fileSystems = h.Ui().ComboBox1;
  // Both partitions plus "Search for lost volumes…". Item 1 is the BitLocker partition.
  QCOMPARE(fileSystems->count(), 3);
  QCOMPARE(fileSystems->itemText(1), QStringLiteral("BitLocker Drive 1 (4.0 MiB)"));

  fileSystems->setCurrentIndex(1);
  const QString advice = QString::fromUtf8(BitLockerUnlockAdvice());
  QCOMPARE(h.StatusMessage(), QStringLiteral("BitLocker Drive 1 is encrypted with BitLocker and locked. ") + advice);
  // A locked volume cannot be scanned, and the scan's message repeats the unlock advice.
  QVERIFY(h.MakeSystemList(QStringLiteral("No list made.")));
  QVERIFY(h.StatusMessage().contains(advice));

  const auto volume = ReadWholeFile(FixtureDir("ntfs-1k") / "volume.img");
  // Registers a device-mapper holder of sdb2, named as a BitLocker mapping, whose contents are the
  // decrypted ntfs-1k volume.
  tree.Holder("sdb2", "dm-0", "CRYPT-BITLK-77aa-t7", std::string(reinterpret_cast<const char*>(volume.data()),
                                                                 volume.size()));
  // Choosing the same index again emits no change, so the test steps away and back to make step 2
  // look at the partition afresh.
  fileSystems->setCurrentIndex(0);
  fileSystems->setCurrentIndex(1);
  QVERIFY(h.StatusMessage().contains(QStringLiteral("it is unlocked, and is read decrypted through")));
  QVERIFY(h.MakeSystemList());
  // Read through the holder, the volume lists exactly the ntfs-1k files.
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-1k"));
}

void WorkFlowTest::aFilterTypedButNotSearchedIsSaid() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  const int listed = static_cast<int>(ListedNames("ntfs-1k").size());
  // The image named on the command line is already chosen in step 1, so step 2 can be picked
  // directly.
  QVERIFY(h.ChooseFirstFileSystem());
  // The filter is typed but never searched; the scan still applies it.
  h.Ui().EditFileNameSearch->setText(QStringLiteral("zzz"));
  QVERIFY(h.MakeSystemList());
  QVERIFY(h.ResultNames().isEmpty());
  // Every listed file is hidden, which shows as "N of N files hidden", with N filled in twice.
  QCOMPARE(h.StatusMessage(), QStringLiteral("%1 of %1 files hidden: the list shows only names containing \"zzz\".")
                                  .arg(listed));
  // An empty search box shows every row and no note.
  QVERIFY(h.SearchInNames(QString()));
  QCOMPARE(h.ResultNames().size(), listed);
  QCOMPARE(h.StatusMessage(), QString());
}

void WorkFlowTest::aFailedRestoreIsNotASuccess_data() {
  QTest::addColumn<QStringList>("ticked");
  // "folder": the output folder goes. "image": the image is cut to nothing.
  QTest::addColumn<QString>("damage");  // "folder": the output folder goes; "image": the image is cut to nothing
  QTest::addColumn<QString>("completion");
  QTest::addColumn<int>("written");
  QTest::addColumn<QString>("report");  // the start of the message box's text
  // No file can be opened for writing, so both fail and nothing is written.
  QTest::newRow("output folder gone") << QStringList{"note.txt", "random.bin"} << "folder" << "Recovery failed." << 0
                                      << "2 of 2 files could not be restored; 0 written.\n\ncannot open the folder ";
  QTest::newRow("source gone under non-resident data")
      << QStringList{"note.txt", "random.bin", "frag_a.log"} << "image" << "Recovery completed with failures." << 1
      << "2 of 3 files could not be restored; 1 written.\n\nrandom.bin: ";
}

void WorkFlowTest::aFailedRestoreIsNotASuccess() {
  QFETCH(QStringList, ticked);
  QFETCH(QString, damage);
  QFETCH(QString, completion);
  QFETCH(int, written);
  QFETCH(QString, report);
  QTemporaryDir folder;
  const QString image = folder.path() + QStringLiteral("/copy.img");
  QVERIFY(QFile::copy(FixtureImage("ntfs-1k"), image));
  WindowHarness h({image});
  QVERIFY(h.ChooseFirstFileSystem() && h.MakeSystemList());
  for (const QString& name : ticked) QCOMPARE(h.TickRowsNamed(name), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);

  h.Ui().PanelAllFile->clear();
  // The recovery's first step waits for the window thread, which this test
  // holds until the damage is done.
  h.Window().SpeedButton4Click();
  QVERIFY(h.Window().IdThreadComponent2().IsRunning());
  if (damage == "folder") QVERIFY(QDir(output).removeRecursively());
  if (damage == "image") QVERIFY(QFile::resize(image, 0));
  // qWaitFor runs the event loop, which frees the worker; the caption then says how the pass
  // ended.
  QVERIFY(QTest::qWaitFor([&] { return h.PanelAllFileCaption() == completion; }, 60000));
  QVERIFY(h.WaitUntilIdle());

  QCOMPARE(h.StatusPanel(0), QStringLiteral("Number of recovered files: "));
  QCOMPARE(h.StatusPanel(1), QString::number(written));
  // Failures are the ticked files not written: 2 − 0 = 2 for the folder row and 3 − 1 = 2 for the
  // image row.
  const int failed = static_cast<int>(ticked.size()) - written;
  QVERIFY2(h.StatusMessage().startsWith(
               QStringLiteral("%1 written, %2 failed. First failure: ").arg(FileCount(written)).arg(failed)),
           qPrintable(h.StatusMessage()));
  // One error box sums up all failures; QTRY waits for it to be raised from the event loop.
  QTRY_COMPARE(h.Prompts().errors.size(), 1);
  QVERIFY2(h.Prompts().errors.front().startsWith(report), qPrintable(h.Prompts().errors.front()));
  // Only note.txt is written from the emptied image, and no temporary file is left.
  if (damage == "image") QCOMPARE(QDir(output).entryList(QDir::Files), QStringList{"note.txt"});
}

void WorkFlowTest::aRestoreCanBeStoppedAndClosingAsksFirst() {
  WindowHarness h({ManyRowsImage()});
  // The image named on the command line is already chosen in step 1.
  QVERIFY(h.ChooseFirstFileSystem() && h.MakeSystemList());
  // CheckBox1 ticks every row; the stop message later counts kManyRows minus restored as not
  // restored.
  QTest::mouseClick(h.Ui().CheckBox1, Qt::LeftButton);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  const auto restoreUnderWay = [&] {
    QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
    return QTest::qWaitFor(
        [&] { return h.StatusPanel(0) == QStringLiteral("Number of recovered files: ") && h.StatusPanel(1).toInt() > 0; },
        60000);
  };

  // Closing asks first; "No" leaves the restore running.
  QVERIFY(restoreUnderWay());
  h.Prompts().confirmAnswer = false;
  h.Window().close();
  QCOMPARE(h.Prompts().questions.size(), 1);
  // "No" keeps the window open and the restore worker running.
  QVERIFY(h.Window().isVisible());
  QVERIFY(h.Window().IdThreadComponent2().IsRunning());

  // "Abort list-making" stops it after the file in progress.
  QTest::mouseClick(h.Ui().SpeedButton5, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return h.PanelAllFileCaption() == QStringLiteral("Recovery stopped."); }, 60000));
  QVERIFY(h.WaitUntilIdle());
  const int restored = static_cast<int>(QDir(output).entryList(QDir::Files).size());
  // Some but not all files are written. Panel 1 and the message agree with the files found on
  // disk.
  QVERIFY(restored > 0 && restored < kManyRows);
  QCOMPARE(h.StatusPanel(1), QString::number(restored));
  QCOMPARE(h.StatusMessage(), QStringLiteral("%1 written, 0 failed. Stopped: %2 not restored.")
                                  .arg(FileCount(restored))
                                  .arg(kManyRows - restored));
  QVERIFY(h.Prompts().errors.isEmpty());

  // "Yes" stops the restore and closes.
  QVERIFY(restoreUnderWay());
  // With "Yes", close stops the restore and the window goes.
  h.Prompts().confirmAnswer = true;
  h.Window().close();
  QCOMPARE(h.Prompts().questions.size(), 2);
  QVERIFY(!h.Window().isVisible());
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

void WorkFlowTest::theFreeSpaceSearchAddsTheFilesOfAnEarlierFormat() {
  WindowHarness h({FixtureImage("ntfs-formatted")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  QCOMPARE(h.Ui().CheckBoxDeepListing->text(), QStringLiteral("Also search the free space for older file records (slow)"));
  // The free-space search is off by default.
  QVERIFY(!h.Ui().CheckBoxDeepListing->isChecked());
  QVERIFY(h.MakeSystemList());
  // Rows from the MFT alone; rows found in free space must come after these.
  const int mftRows = static_cast<int>(h.ResultNames().size());

  // An old file of a folder whose clusters the new volume left free.
  std::optional<FixtureRow> file;
  std::size_t oldFiles = 0;
  for (const FixtureRow& row : ReadFixtureManifest("ntfs-formatted")) {
    if (row.Text("origin") != "old" || row.Flag("directory")) continue;
    ++oldFiles;
    // Picks the first old file whose record survives, whose clusters were not reused, and which
    // has a folder path and some bytes, so it can be restored whole.
    if (!file && row.Flag("record_survives") && row.Number("clusters_reused") == 0 && !row.Text("path").empty() &&
        row.Number("size") > 0) {
      file = row;
    }
  }
  QVERIFY(file.has_value());

  QTest::mouseClick(h.Ui().CheckBoxDeepListing, Qt::LeftButton);
  QVERIFY(h.MakeSystemList());
  const QStringList names = h.ResultNames();
  // At least 95% of the old files must be added. For example, with 40 old files at least 38 new
  // rows are needed.
  QVERIFY(static_cast<std::size_t>(names.size() - mftRows) * 100 >= oldFiles * 95);
  const QString name = QString::fromStdString(file->Text("name"));
  const auto at = names.indexOf(name);
  // Rows found in free space are appended after the MFT rows.
  QVERIFY(at >= mftRows);
  QAbstractItemModel* model = h.Ui().ListView2->model();
  // Column 2 marks such a row with "Found-", and column 10 shows its old folder path.
  QVERIFY(model->index(static_cast<int>(at), 2).data().toString().startsWith(QStringLiteral("Found-")));
  QCOMPARE(model->index(static_cast<int>(at), 10).data().toString(), QString::fromStdString(file->Text("path")));

  QCOMPARE(h.TickRowsNamed(name), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  QCOMPARE(FileBytes(output + QLatin1Char('/') + name),
           AsQByteArray(ExpectedFile("ntfs-formatted", file->Text("entry") + ".data")));

  // It is slow: every start begins without it.
  h.Restart();
  QVERIFY(!h.Ui().CheckBoxDeepListing->isChecked());
}

void WorkFlowTest::theContentSearchFindsAndRestoresAFileWhoseRecordWasReused() {
  WindowHarness h({FixtureImage("carving-ntfs")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  QCOMPARE(h.Ui().CheckBoxCarve->text(), QStringLiteral("Also search the free space for files by their contents (slow)"));
  QVERIFY(!h.Ui().CheckBoxCarve->isChecked());
  QVERIFY(h.MakeSystemList());
  const int mftRows = static_cast<int>(h.ResultNames().size());

  std::optional<FixtureRow> file;
  for (const FixtureRow& row : ReadFixtureManifest("carving-ntfs")) {
    // Picks the first whole JPEG whose record was not kept, so only a content search can find it.
    if (!file && !row.Flag("record_kept") && row.Flag("whole") && row.Text("type") == "JPEG") file = row;
  }
  QVERIFY(file.has_value());
  // Carved rows are named by their byte offset, zero-padded to ten digits. For example, offset
  // 1048576 gives "carved-0001048576.jpg".
  const QString name = QStringLiteral("carved-%1.jpg").arg(file->Number("offset"), 10, 10, QLatin1Char('0'));
  // A scan of the MFT alone does not list it.
  QVERIFY(!h.ResultNames().contains(name));

  QTest::mouseClick(h.Ui().CheckBoxCarve, Qt::LeftButton);
  QVERIFY(h.MakeSystemList());
  const QStringList names = h.ResultNames();
  const auto at = names.indexOf(name);
  QVERIFY(at >= mftRows);
  QAbstractItemModel* model = h.Ui().ListView2->model();
  // Column 2 marks content-search rows with "Carved-".
  QVERIFY(model->index(static_cast<int>(at), 2).data().toString().startsWith(QStringLiteral("Carved-")));

  QCOMPARE(h.TickRowsNamed(name), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  QCOMPARE(FileBytes(output + QLatin1Char('/') + name), AsQByteArray(ExpectedFile("carving-ntfs", file->Text("name"))));

  // It is slow: every start begins without it.
  h.Restart();
  QVERIFY(!h.Ui().CheckBoxCarve->isChecked());
}

void WorkFlowTest::aDiskWithNoNtfsVolumeIsOfferedWholeToTheContentSearch() {
  const QString image = QString::fromStdString((FixtureDir("carving") / "fat32.img").string());
  WindowHarness h({image});
  // A FAT32 disk has no NTFS volume, and choosing it says so at once.
  QVERIFY(h.ChooseDevice(QStringLiteral("fat32.img")));
  QCOMPARE(h.StatusMessage(), QStringLiteral("No NTFS file system found on %1. %2").arg(image, QString::fromUtf8(kNoFileSystemHint)));
  // The first file system offered is the whole disk for the content search.
  QVERIFY(h.ChooseFirstFileSystem());
  QVERIFY(h.Ui().ComboBox1->currentText().startsWith(QStringLiteral("Whole disk, searched by its contents")));
  QVERIFY(h.MakeSystemList());

  std::optional<FixtureRow> photo;
  std::size_t deleted = 0;
  const QStringList names = h.ResultNames();
  for (const FixtureRow& row : ReadFixtureManifest("carving", "fat32.tsv")) {
    // Only deleted files with a real offset are looked for; rows with offset "-1" give no carved
    // name.
    if (!row.Flag("deleted") || row.Text("offset") == "-1") continue;
    ++deleted;
    const QString name = QStringLiteral("carved-%1.jpg").arg(row.Number("offset"), 10, 10, QLatin1Char('0'));
    QVERIFY2(names.contains(name), qPrintable(name));
    if (!photo) photo = row;
  }
  // At least six deleted files must have been checked, and one of them is kept for the restore
  // below.
  QVERIFY(deleted >= 6 && photo.has_value());

  const QString name = QStringLiteral("carved-%1.jpg").arg(photo->Number("offset"), 10, 10, QLatin1Char('0'));
  QCOMPARE(h.TickRowsNamed(name), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  // Only the size is compared: the restored file must be as long as the manifest says.
  QCOMPARE(FileBytes(output + QLatin1Char('/') + name).size(), static_cast<qsizetype>(photo->Number("size")));
}

void WorkFlowTest::lostVolumesAreFoundListedAndScanned_data() {
  QTest::addColumn<QString>("image");
  QTest::addColumn<bool>("deep");
  QTest::newRow("MBR wiped, quick") << "mbr_wiped.img" << false;
  QTest::newRow("entry deleted, every sector") << "mbr_deleted_entry.img" << true;
}

void WorkFlowTest::lostVolumesAreFoundListedAndScanned() {
  QFETCH(QString, image);
  QFETCH(bool, deep);
  const std::string name = image.toStdString();
  WindowHarness h({LostVolumesImage(name)});
  QComboBox* fileSystems = h.Ui().ComboBox1;
  QStringList tables;
  QStringList lost;
  std::vector<std::string> lostStarts;
  for (const auto& row : ReadFixtureManifest("lost_volumes", "volumes.tsv")) {
    if (row.Text("image") != name) continue;
    // Sizes come from the manifest's sector count times 512, formatted as the window formats byte
    // sizes.
    const QString size = QString::fromStdString(FormatByteSize(row.Number("sectors") * 512));
    const QString label = QString::fromStdString(row.Text("label"));
    if (row.Flag("in_table")) {
      // Volumes in the partition table are numbered in table order, starting at 0.
      tables << QStringLiteral("NTFS Drive %1 (%2, %3)").arg(tables.size()).arg(size, label);
    } else {
      // Lost volumes are named by their start sector, with size and label.
      lost << QStringLiteral("Lost NTFS Drive at sector %1 (%2, %3)")
                  .arg(QString::fromStdString(row.Text("start")), size, label);
      lostStarts.push_back(row.Text("start"));
    }
  }
  const QString search = QStringLiteral("Search for lost volumes\u2026");
  // With no volume in a table, the whole disk is offered to the content
  // search until lost volumes are found.
  const QString offer =
      QStringLiteral("Whole disk, searched by its contents (%1)")
          .arg(QString::fromStdString(FormatByteSize(static_cast<std::uint64_t>(QFileInfo(LostVolumesImage(name)).size()))));
  QCOMPARE(ItemTexts(fileSystems), (tables.isEmpty() ? QStringList{offer} : tables) + QStringList{search});

  // Runs the search to its end; `deep` answers its one question, quick or deep.
  QVERIFY(h.SearchForLostVolumes(deep));
  QCOMPARE(h.Prompts().questions.size(), 1);
  // Every lost volume at its true start, after the tables' volumes.
  QCOMPARE(ItemTexts(fileSystems), tables + lost + QStringList{search});
  QCOMPARE(fileSystems->currentIndex(), -1);
  // Singular only for exactly one volume.
  const QString found = lost.size() == 1 ? QStringLiteral("1 lost NTFS volume")
                                          : QStringLiteral("%1 lost NTFS volumes").arg(lost.size());
  QCOMPARE(h.StatusMessage(), found + QStringLiteral(" found on %1, listed in step 2.").arg(LostVolumesImage(name)));

  for (std::size_t i = 0; i < lostStarts.size(); ++i) {
    // Lost volumes sit after the table volumes, so lost volume i is at index tables.size() + i.
    fileSystems->setCurrentIndex(static_cast<int>(tables.size() + static_cast<qsizetype>(i)));
    QVERIFY(h.MakeSystemList());
    QStringList listed = h.ResultNames();
    listed.sort();
    // Each lost volume lists exactly the deleted files written on it.
    QCOMPARE(listed, DeletedFilesOn(name, lostStarts[i]));
  }
}

void WorkFlowTest::anAbortedSearchOfEverySectorKeepsWhatItFound() {
  // The three volumes of mbr_wiped.img at the start of a large sparse disk.
  QTemporaryDir folder;
  const QString image = folder.path() + QStringLiteral("/large.img");
  QVERIFY(QFile::copy(LostVolumesImage("mbr_wiped.img"), image));
  QFile file(image);
  // Makes the copy writable and stretches it to 1 << 40 bytes, 1 TiB. The added part is a hole
  // that reads as zeros.
  QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) && file.resize(qint64{1} << 40));
  WindowHarness h({image});
  QComboBox* fileSystems = h.Ui().ComboBox1;
  // Only the whole-disk offer and the search item are shown before any search.
  QCOMPARE(fileSystems->count(), 2);  // the whole disk offered to the content search, and the search

  h.StartSearchForLostVolumes(true);
  // While the search runs, step 2, the scan and the restore are disabled.
  QVERIFY(!fileSystems->isEnabled() && !h.Ui().SpeedButton3->isEnabled() && !h.Ui().SpeedButton4->isEnabled());
  // The status bar says how far the search has got; the whole disk is far
  // from read once the volumes near its start are found.
  QVERIFY(QTest::qWaitFor(
      [&] { return h.Ui().StatusProgress->text().endsWith(QStringLiteral("%), 3 NTFS volumes found")); }, 60000));
  QVERIFY(h.Ui().StatusProgress->text().contains(QStringLiteral(" of 1.0 TiB searched (")));
  QVERIFY(h.Ui().JvSpecialProgress1->isVisible());
  QTest::mouseClick(h.Ui().SpeedButton5, Qt::LeftButton);
  QVERIFY(h.WaitUntilIdle());
  QVERIFY2(h.StatusMessage().startsWith(QStringLiteral("Search for lost volumes aborted at ")),
           qPrintable(h.StatusMessage()));
  QVERIFY(h.StatusMessage().endsWith(QStringLiteral("3 lost NTFS volumes found until then, listed in step 2.")));
  // Three found volumes plus the search item. The whole-disk offer goes once volumes are found.
  QCOMPARE(fileSystems->count(), 4);
  QTRY_VERIFY(!h.Ui().JvSpecialProgress1->isVisible());
  QTRY_VERIFY(!h.Ui().StatusProgress->isVisible());

  // The window goes on with what was found.
  QVERIFY(fileSystems->isEnabled());
  // Index 1 is the second found volume, the one at sector 20480.
  fileSystems->setCurrentIndex(1);
  QVERIFY(h.MakeSystemList());
  QStringList listed = h.ResultNames();
  listed.sort();
  QCOMPARE(listed, DeletedFilesOn("mbr_wiped.img", "20480"));

  // Closing the window stops a running search and waits for it.
  h.StartSearchForLostVolumes(true);
  // The lost-volume search runs on IdThreadComponent4. close() stops it and waits, so no worker
  // remains.
  QVERIFY(h.Window().IdThreadComponent4().IsRunning());
  h.Window().close();
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

// On a volume where files written after the deletion took clusters of the
// deleted ones (placement checked with The Sleuth Kit by its generator).
void WorkFlowTest::recoverabilityIsShownSortedAndSaid() {
  constexpr int kRecoverableColumn = 9;
  WindowHarness h({FixtureImage("ntfs-reused")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  QTreeView* list = h.Ui().ListView2;
  QAbstractItemModel* model = list->model();
  // Column 9 is headed "Recoverable", just after "Size" in column 8.
  QCOMPARE(model->headerData(kRecoverableColumn, Qt::Horizontal).toString(), QStringLiteral("Recoverable"));
  QCOMPARE(model->headerData(kRecoverableColumn - 1, Qt::Horizontal).toString(), QStringLiteral("Size"));
  const auto manifest = ReadFixtureManifest("ntfs-reused");
  // Returns the Recoverable text of the first row with that name, or "<not listed>" when no row
  // has it.
  const auto textOf = [&](const QString& name) {
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, 1).data().toString() == name) return model->index(row, kRecoverableColumn).data().toString();
    }
    return QStringLiteral("<not listed>");
  };
  int checked = 0;
  for (const FixtureRow& row : manifest) {
    if (!row.Flag("deleted") || row.Flag("directory")) continue;
    const QString state = QString::fromStdString(row.Text("state"));
    const QString overwritten = state == QStringLiteral("overwritten") ? QStringLiteral(" (overwritten)") : QString();
    // Expected text is the manifest's percentage plus " (overwritten)" when its state is
    // "overwritten".
    QCOMPARE(textOf(QString::fromStdString(row.Text("name"))),
             QStringLiteral("%1% recoverable%2").arg(row.Number("recoverable")).arg(overwritten));
    ++checked;
  }
  // Exactly 11 deleted files are checked, so none is skipped without notice.
  QCOMPARE(checked, 11);

  // Emits the header's click signal directly, as a click on the column would.
  emit list->header()->sectionClicked(kRecoverableColumn);
  int previous = -1;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString text = model->index(row, kRecoverableColumn).data().toString();
    const int percent = text.section(QLatin1Char(' '), -1).chopped(1).toInt();
    QVERIFY2(percent >= previous, qPrintable(text));
    previous = percent;
  }

  // One file of each kind: three ticked rows in all.
  QCOMPARE(h.TickRowsNamed(QStringLiteral("minutes.txt")) + h.TickRowsNamed(QStringLiteral("beach.jpg")) +
               h.TickRowsNamed(QStringLiteral("old letter.txt")),
           3);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  // The message counts the partly overwritten and overwritten files among those written.
  QCOMPARE(h.StatusMessage(), QStringLiteral("3 files written, 0 failed. Of the files written, 1 partly overwritten "
                                             "and 1 overwritten: other files now use their clusters, whose bytes "
                                             "they hold."));
  const auto& oldLetter = FindFixtureRow(manifest, "name", "old letter.txt");
  // old letter.txt comes back byte for byte as the manifest's expected data.
  QCOMPARE(FileBytes(output + QStringLiteral("/old letter.txt")),
           AsQByteArray(ExpectedFile("ntfs-reused", oldLetter.Text("entry") + ".data")));
}

namespace {

// Makes the row named `name` the list's current row and waits for its preview.
bool ChooseRow(WindowHarness& h, const QString& name, const QString& part) {
  // Column 1 holds file names, so the first row with that name is chosen.
  QAbstractItemModel* model = h.Ui().ListView2->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->index(row, 1).data().toString() != name) continue;
    h.Ui().ListView2->setCurrentIndex(model->index(row, 1));
    // The preview's part label says which bytes are shown and how. Waiting for it up to 20 seconds
    // means the preview has finished reading.
    return QTest::qWaitFor([&] { return h.Ui().PanelPreview->PartLabel()->text() == part; }, 20000);
  }
  // False when no row has the name, so the caller's QVERIFY fails.
  return false;
}

}  // namespace

void WorkFlowTest::thePreviewShowsAPictureATextAndABinaryFile() {
  QTemporaryDir folder;
  // PreviewVolumeImage builds the volume inside the temporary folder, which lives until the test
  // ends.
  WindowHarness h({PreviewVolumeImage(folder.path())});
  QVERIFY(h.ChooseDevice(QStringLiteral("preview.img")) && h.ChooseFirstFileSystem());
  const PreviewPanel& preview = *h.Ui().PanelPreview;
  // Before anything is chosen, the text view holds a prompt.
  QCOMPARE(preview.TextView()->toPlainText(), QStringLiteral("Choose a file in the list to see its contents here."));
  QVERIFY(h.MakeSystemList());
  const std::vector<PreviewFile> files = PreviewFiles();

  QVERIFY(ChooseRow(h, files[0].name,
                    QStringLiteral("The whole file (%1 bytes), as a picture.").arg(files[0].bytes.size())));
  QVERIFY(preview.ShowsPicture());
  // The pixel at (5, 5) is red, so the decoded image itself is shown.
  QCOMPARE(preview.PictureLabel()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
  // Either note is accepted for the picture's recoverability.
  QVERIFY(preview.NoteLabel()->text().startsWith(QStringLiteral("Recoverability unknown")) ||
          preview.NoteLabel()->text().startsWith(QStringLiteral("100% recoverable")));

  QVERIFY(ChooseRow(h, files[1].name, QStringLiteral("The whole file (36 bytes), as text.")));
  QVERIFY(!preview.ShowsPicture());
  QCOMPARE(preview.TextView()->toPlainText(), QString::fromLatin1(files[1].bytes));

  QVERIFY(ChooseRow(h, files[2].name, QStringLiteral("The whole file (600 bytes), in hex.")));
  // Each hex line is an eight-digit offset, 16 bytes, and the bytes as characters, with a dot for
  // each that is not printable.
  QVERIFY(preview.TextView()->toPlainText().startsWith(
      QStringLiteral("00000000  00 01 02 03 04 05 06 00 08 09 0A 0B 0C 0D 00 0F  ................\n")));

  // Any file in hex on request, the picture too.
  preview.HexBox()->click();
  QVERIFY(ChooseRow(h, files[0].name, QStringLiteral("The whole file (%1 bytes), in hex.").arg(files[0].bytes.size())));
  QVERIFY(preview.TextView()->toPlainText().startsWith(QStringLiteral("00000000  89 50 4E 47")));
  preview.HexBox()->click();

  // A scan or a restore has the disk to itself; the preview waits and reads
  // again afterwards.
  h.TickRowsNamed(files[1].name);
  h.ChooseOutputFolder(h.NewOutputFolder());
  QVERIFY(h.Restore());
  QVERIFY(h.WaitUntilIdle());
  // After the restore, the preview reads the text file again.
  QVERIFY(ChooseRow(h, files[1].name, QStringLiteral("The whole file (36 bytes), as text.")));
}

// Rows the content search found, which have no record: only the pieces where
// their bytes lie. The volume's own files and a crafted one for a text,
// since the search finds no text on the fixture.
void WorkFlowTest::thePreviewShowsRowsTheContentSearchFound_data() {
  QTest::addColumn<QString>("image");
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("part");
  QTest::addColumn<QString>("textStart");  // empty for a picture

  // Builds a carved row's name: the offset zero-padded to ten digits, then the extension.
  const auto carvedName = [](std::uint64_t offset, const char* extension) {
    return QStringLiteral("carved-%1.%2").arg(offset, 10, 10, QLatin1Char('0')).arg(QLatin1String(extension));
  };
  const auto manifest = ReadFixtureManifest("carving-ntfs");
  const FixtureRow& photo = FindFixtureRow(manifest, "name", "holiday 1.jpg");
  const FixtureRow& paper = FindFixtureRow(manifest, "name", "paper.pdf");
  // A carved JPEG shows as a picture, so textStart is empty.
  QTest::newRow("JPEG") << FixtureImage("carving-ntfs") << carvedName(photo.Number("offset"), "jpg")
                        << QStringLiteral("The whole file (%1 bytes), as a picture.").arg(photo.Number("size"))
                        << QString();
  // A PDF shows in hex; textStart is its first hex line.
  QTest::newRow("PDF") << FixtureImage("carving-ntfs") << carvedName(paper.Number("offset"), "pdf")
                       << QStringLiteral("The whole file (%1 bytes), in hex.").arg(paper.Number("size"))
                       << QStringLiteral("00000000  25 50 44 46 2D 31 2E 34");

  // The RTF's bytes are placed at cluster 100 in free space.
  const PreviewFile document{QStringLiteral("doc.rtf"),
                             FileBytes(QString::fromStdString((FixtureDir("format-samples") / "doc.rtf").string())),
                             100};
  const QString image = FreeSpaceFileImage(freeSpaceFolder_.path(), document);
  // Offset is cluster times 4096: 100 × 4096 = 409600, giving "carved-0000409600.rtf". Its first
  // 40 bytes start the expected text.
  QTest::newRow("RTF") << image << carvedName(document.lcn * 4096, "rtf")
                       << QStringLiteral("The whole file (%1 bytes), as text.").arg(document.bytes.size())
                       << QString::fromLatin1(document.bytes.left(40));
}

void WorkFlowTest::thePreviewShowsRowsTheContentSearchFound() {
  QFETCH(QString, image);
  QFETCH(QString, row);
  QFETCH(QString, part);
  QFETCH(QString, textStart);
  WindowHarness h({image});
  // Chooses the device by the image's file name, as step 1 shows it.
  QVERIFY(h.ChooseDevice(QFileInfo(image).fileName()) && h.ChooseFirstFileSystem());
  QTest::mouseClick(h.Ui().CheckBoxCarve, Qt::LeftButton);
  QVERIFY(h.MakeSystemList());
  QVERIFY2(h.ResultNames().contains(row), qPrintable(h.ResultNames().join(QLatin1Char(' '))));

  QVERIFY(ChooseRow(h, row, part));
  const PreviewPanel& preview = *h.Ui().PanelPreview;
  // A picture exactly when no text start is expected.
  QCOMPARE(preview.ShowsPicture(), textStart.isEmpty());
  if (textStart.isEmpty()) {
    QVERIFY(!preview.PictureLabel()->pixmap().isNull());
  } else {
    QVERIFY2(preview.TextView()->toPlainText().startsWith(textStart), qPrintable(preview.TextView()->toPlainText()));
  }
}

void WorkFlowTest::spaceAndEnterTickTheFocusedRow() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  QTreeView* list = h.Ui().ListView2;
  QAbstractItemModel* model = list->model();
  // Key clicks need the window active and focused, hence the wait.
  h.Window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.Window()));
  list->setFocus();
  // Row 2 becomes the focused row; its neighbours must stay unticked.
  list->setCurrentIndex(model->index(2, 1));
  const auto ticked = [&](int row) { return model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; };
  QTest::keyClick(list, Qt::Key_Space);
  QVERIFY(ticked(2));
  QVERIFY(!ticked(1) && !ticked(3));
  // Return toggles the focused row, unticking row 2 again.
  QTest::keyClick(list, Qt::Key_Return);
  QVERIFY(!ticked(2));
  QTest::keyClick(list, Qt::Key_Down);
  // Down moves focus to row 3, and Enter on the keypad ticks it.
  QTest::keyClick(list, Qt::Key_Enter);
  QVERIFY(ticked(3));

  // Restore by the keyboard: the focus goes to the list, never to "Abort
  // list-making", where a second Enter would abort.
  h.ChooseOutputFolder(h.NewOutputFolder());
  h.Ui().SpeedButton4->setFocus();
  // Clearing the caption makes WaitUntilIdle wait for this restore.
  h.Ui().PanelAllFile->clear();
  // Space on the focused restore button presses it.
  QTest::keyClick(h.Ui().SpeedButton4, Qt::Key_Space);
  QVERIFY(h.WaitUntilIdle());
  QVERIFY(QApplication::focusWidget() != h.Ui().SpeedButton5);
  // Focus goes back to the list, never to SpeedButton5, where a second Enter would abort.
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
}

}  // namespace velmora::testing

// Runs every test slot in this class under one application object, which the windows need.
QTEST_MAIN(velmora::testing::WorkFlowTest)
#include "work_flow_test.moc"

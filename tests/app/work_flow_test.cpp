// The six steps on disk images: the full pass, the worker contract, failures
// said in plain words, and closing while a worker runs.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "app/window/special_progress_bar.h"
#include "fixture_volume.h"
#include "ntfs/layout.h"
#include "ntfs_builder.h"
#include "window_harness.h"

namespace velmora::testing {

namespace {

namespace fs = std::filesystem;

QString FixtureImage(const std::string& volume) {
  return QString::fromStdString((FixtureDir(volume) / "volume.img").string());
}

// The names the list must show for a fixture volume: its deleted plain
// files, in entry order.
QStringList ListedNames(const std::string& volume) {
  QStringList names;
  for (const ManifestRow& row : ReadManifest(volume)) {
    if (row.deleted && !row.directory) names << QString::fromStdString(row.name);
  }
  return names;
}

QByteArray AsQByteArray(const std::vector<std::byte>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const testing::Bytes& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// How many of this process's descriptors are open on `path`.
int DescriptorsOpenOn(const QString& path) {
  int open = 0;
  const fs::path target = fs::canonical(path.toStdString());
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == target) ++open;
  }
  return open;
}

// A volume image whose MFT holds `count` deleted files, file00000.txt on.
QString ManyDeletedFilesImage(const QString& folder, int count) {
  VolumeBuilder volume;
  const std::uint64_t lastEntry = 30 + static_cast<std::uint64_t>(count);
  volume.totalClusters = volume.mftCluster + (lastEntry * volume.RecordSize()) / volume.ClusterSize() + 16;
  for (int i = 0; i < count; ++i) {
    const std::u16string name = QStringLiteral("file%1.txt").arg(i, 5, 10, QLatin1Char('0')).toStdU16String();
    volume.SetRecord(30 + static_cast<std::uint64_t>(i),
                     RecordBuilder().InUse(false).Sequence(2).StandardInformation(1, 2, 3, 4).FileName(name).Build());
  }
  const QString path = folder + QStringLiteral("/many.img");
  WriteBytes(path, volume.Build());
  return path;
}

}  // namespace

class WorkFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void fullPassRestoresTickedFilesByteIdentical_data();
  void fullPassRestoresTickedFilesByteIdentical();
  void diskImagesComeFromTheCommandLineAndTheChooser();
  void workersNeverOverlap();
  void aRunningScanIsNotStartedTwice();
  void failuresAreSaidInPlainWords_data();
  void failuresAreSaidInPlainWords();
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

 private:
  static constexpr int kManyRows = 100000;
  // A volume with kManyRows deleted files, made once for the tests that need it.
  QString ManyRowsImage();

  QTemporaryDir manyRowsFolder_;
  QString manyRowsImage_;
};

QString WorkFlowTest::ManyRowsImage() {
  if (manyRowsImage_.isEmpty()) manyRowsImage_ = ManyDeletedFilesImage(manyRowsFolder_.path(), kManyRows);
  return manyRowsImage_;
}

void WorkFlowTest::fullPassRestoresTickedFilesByteIdentical_data() {
  QTest::addColumn<QString>("volume");
  for (const std::string& volume : FixtureVolumes()) QTest::newRow(volume.c_str()) << QString::fromStdString(volume);
}

void WorkFlowTest::fullPassRestoresTickedFilesByteIdentical() {
  QFETCH(QString, volume);
  const std::string name = volume.toStdString();
  WindowHarness h({FixtureImage(name)});

  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")));
  QCOMPARE(h.Ui().ComboBox1->itemText(0), QStringLiteral("NTFS Drive 0"));
  QCOMPARE(h.Ui().ComboBox1->currentIndex(), -1);
  QVERIFY(h.ChooseFirstFileSystem());
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.ResultNames(), ListedNames(name));
  QCOMPARE(h.StatusPanel(0), QStringLiteral("The number of added elements: "));
  QCOMPARE(h.StatusPanel(1), QString::number(ListedNames(name).size()));
  QVERIFY(h.Ui().ListView2->isEnabled());
  QVERIFY(h.Window().State().Progress.Text().empty());
  QTRY_VERIFY(!h.Ui().JvSpecialProgress1->isVisible());

  QVERIFY(h.SearchInNames(QStringLiteral("REPORT.TXT")));
  QCOMPARE(h.ResultNames(), (QStringList{"report.txt", "report.txt"}));
  QAbstractItemModel* model = h.Ui().ListView2->model();
  QCOMPARE(model->index(0, 9).data().toString(), QStringLiteral("alpha"));
  QCOMPARE(model->index(1, 9).data().toString(), QStringLiteral("beta"));
  QCOMPARE(h.TickRowsNamed(QStringLiteral("report.txt")), 2);

  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  QCOMPARE(h.StatusPanel(0), QStringLiteral("Number of recovered files: "));
  QCOMPARE(h.StatusPanel(1), QStringLiteral("2"));
  QCOMPARE(h.StatusMessage(), QStringLiteral("2 files written, 0 failed."));

  // Same names: the second file is never written over the first.
  const auto rows = ReadManifest(name);
  QCOMPARE(FileBytes(output + QStringLiteral("/report.txt")),
           AsQByteArray(ExpectedData(name, ManifestCase(rows, "same_name_alpha").entry)));
  QCOMPARE(FileBytes(output + QStringLiteral("/report (2).txt")),
           AsQByteArray(ExpectedData(name, ManifestCase(rows, "same_name_beta").entry)));
  QCOMPARE(QDir(output).entryList(QDir::Files).size(), 2);
  QVERIFY(h.Prompts().errors.isEmpty() && h.Prompts().messages.isEmpty());
}

void WorkFlowTest::diskImagesComeFromTheCommandLineAndTheChooser() {
  const QString first = FixtureImage("ntfs-1k");
  const QString second = FixtureImage("ntfs-4k");
  WindowHarness h({first});
  QComboBox* devices = h.Ui().ComboBoxDevices;
  QCOMPARE(devices->currentIndex(), -1);

  h.Prompts().imageAnswer.reset();
  QVERIFY(h.ChooseDevice(QStringLiteral("Disk image")));
  QCOMPARE(devices->count(), 2);
  QCOMPARE(h.Ui().ComboBox1->count(), 0);

  h.Prompts().imageAnswer = second;
  QVERIFY(h.ChooseDevice(QStringLiteral("Disk image")));
  QCOMPARE(devices->count(), 3);
  QCOMPARE(h.Ui().ComboBox1->count(), 1);
  QVERIFY(h.ChooseFirstFileSystem() && h.MakeSystemList());
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-4k"));

  // A new drive list keeps the images and "Disk image…", with nothing chosen.
  QTest::mouseClick(h.Ui().SpeedButton1, Qt::LeftButton);
  QCOMPARE(devices->currentIndex(), -1);
  QCOMPARE(devices->itemText(devices->count() - 1), QStringLiteral("Disk image\u2026"));
  QCOMPARE(devices->itemText(devices->count() - 3), QStringLiteral("volume.img (disk image)"));
  QCOMPARE(h.Ui().ComboBox1->count(), 1);
}

void WorkFlowTest::workersNeverOverlap() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  h.ChooseOutputFolder(h.NewOutputFolder());

  // The scan's first step waits for the window thread, which this test holds.
  h.Window().SpeedButton3Click();
  QVERIFY(h.Window().IdThreadComponent1().IsRunning());
  QVERIFY(!h.Ui().SpeedButton2->isEnabled());
  QVERIFY(!h.Ui().SpeedButton4->isEnabled());
  QVERIFY(h.Ui().SpeedButton3->isEnabled());
  h.Window().SpeedButton2Click();
  h.Window().SpeedButton4Click();
  QVERIFY(!h.Window().IdThreadComponent3().IsRunning());
  QVERIFY(!h.Window().IdThreadComponent2().IsRunning());
  QVERIFY(h.WaitUntilIdle());

  h.Window().SpeedButton2Click();
  QVERIFY(h.Window().IdThreadComponent3().IsRunning());
  QVERIFY(!h.Ui().SpeedButton3->isEnabled());
  QVERIFY(!h.Ui().SpeedButton4->isEnabled());
  h.Window().SpeedButton3Click();
  QVERIFY(!h.Window().IdThreadComponent1().IsRunning());
  QVERIFY(h.WaitUntilIdle());

  QCOMPARE(h.TickRowsNamed(QStringLiteral("note.txt")), 1);
  h.Window().SpeedButton4Click();
  QVERIFY(h.Window().IdThreadComponent2().IsRunning());
  QVERIFY(!h.Ui().SpeedButton2->isEnabled() && !h.Ui().SpeedButton3->isEnabled() && !h.Ui().SpeedButton4->isEnabled());
  h.Window().SpeedButton3Click();
  h.Window().SpeedButton2Click();
  QVERIFY(!h.Window().IdThreadComponent1().IsRunning() && !h.Window().IdThreadComponent3().IsRunning());
  QVERIFY(h.WaitUntilIdle());
  QCOMPARE(h.PanelAllFileCaption(), QStringLiteral("Recovery completed."));
}

void WorkFlowTest::aRunningScanIsNotStartedTwice() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  h.Window().SpeedButton3Click();
  h.Window().SpeedButton3Click();
  QVERIFY(h.WaitUntilIdle());
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-1k"));
  QCOMPARE(h.Window().State().ListView1.Size(), static_cast<std::size_t>(ListedNames("ntfs-1k").size()));
  // A finished worker runs a new pass on the next press.
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.ResultNames(), ListedNames("ntfs-1k"));
}

void WorkFlowTest::failuresAreSaidInPlainWords_data() {
  QTest::addColumn<QString>("damage");
  QTest::addColumn<QString>("message");  // %1: the image's path
  QTest::newRow("no NTFS on the disk") << "zeros" << "No NTFS file system found on %1.";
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
    WriteBytes(image, testing::Bytes(1 << 20));
  } else {
    QVERIFY(QFile::copy(FixtureImage("ntfs-1k"), image));
  }
  if (damage == "mft") {
    // The MFT's own record loses its "FILE" signature; the boot sector stays.
    std::fstream disk(image.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
    namespace boot = ntfs_layout::boot_sector;
    testing::Bytes sector(boot::kSize);
    disk.read(reinterpret_cast<char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
    const std::uint64_t clusterSize =
        std::uint64_t{*ReadU16(sector, boot::kBytesPerSector)} * *ReadU8(sector, boot::kSectorsPerCluster);
    const std::uint64_t mftCluster = *ReadU64(sector, boot::kMftCluster);
    disk.seekp(static_cast<std::streamoff>(mftCluster * clusterSize));
    disk.write("XXXX", 4);
  }
  if (damage == "geometry") {
    // Bytes per sector 0: the boot sector still says NTFS, so the volume is listed.
    std::fstream disk(image.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
    disk.seekp(static_cast<std::streamoff>(ntfs_layout::boot_sector::kBytesPerSector));
    disk.write("\0\0", 2);
  }
  WindowHarness h({image});
  QVERIFY(h.ChooseDevice(QStringLiteral("disk.img")));
  if (damage == "zeros") {
    QCOMPARE(h.StatusMessage(), message.arg(image));
    QCOMPARE(h.Ui().ComboBox1->count(), 0);
    return;
  }
  QVERIFY(h.ChooseFirstFileSystem());
  if (damage == "remove") QVERIFY(QFile::remove(image));
  QVERIFY(h.MakeSystemList());
  QVERIFY2(h.StatusMessage().startsWith(message.arg(image)), qPrintable(h.StatusMessage()));
  QVERIFY(h.ResultNames().isEmpty());
  QVERIFY(!h.Window().State().DeviceHandle);
  QVERIFY(h.Window().State().Progress.Text().empty());
  QTRY_VERIFY(!h.Ui().JvSpecialProgress1->isVisible());
}

void WorkFlowTest::scanWithoutAChosenFileSystemSaysSo() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")));
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.StatusMessage(), QStringLiteral("Choose a file system in step 2 first."));
  QVERIFY(h.ResultNames().isEmpty());
}

void WorkFlowTest::restoreWithNothingTickedSaysSo() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);
  QVERIFY(h.Restore());
  QCOMPARE(h.StatusPanel(0), QStringLiteral("Element has not been selected "));
  QCOMPARE(h.StatusPanel(1), QStringLiteral("..."));
  QVERIFY(h.Ui().SpeedButton4->isEnabled());
  QVERIFY(QDir(output).isEmpty());
}

void WorkFlowTest::restoreOntoTheSourceDiskAsksFirst() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  h.SetOutputLiesOnSource(true);
  h.Restart();
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem() && h.MakeSystemList());
  QCOMPARE(h.TickRowsNamed(QStringLiteral("note.txt")), 1);
  const QString output = h.NewOutputFolder();
  h.ChooseOutputFolder(output);

  h.Prompts().confirmAnswer = false;
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  QCOMPARE(h.Prompts().questions.size(), 1);
  QVERIFY(h.Prompts().questions.front().contains(output));
  QVERIFY(!h.Window().IsAnyWorkerRunning());
  QVERIFY(QDir(output).isEmpty());

  h.Prompts().confirmAnswer = true;
  QVERIFY(h.Restore());
  QCOMPARE(h.Prompts().questions.size(), 2);
  QCOMPARE(QDir(output).entryList(QDir::Files), QStringList{"note.txt"});
}

void WorkFlowTest::nextScanClosesTheEarlierDevice() {
  const QString image = FixtureImage("ntfs-1k");
  WindowHarness h({image});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  QVERIFY(h.MakeSystemList());
  QCOMPARE(DescriptorsOpenOn(image), 1);
  QVERIFY(h.MakeSystemList());
  QCOMPARE(DescriptorsOpenOn(image), 1);
}

void WorkFlowTest::closingWhileAScanWaitsForTheWindow() {
  WindowHarness h({FixtureImage("ntfs-1k")});
  QVERIFY(h.ChooseDevice(QStringLiteral("volume.img")) && h.ChooseFirstFileSystem());
  h.Window().SpeedButton3Click();
  QVERIFY(h.Window().IdThreadComponent1().IsRunning());
  h.Window().close();
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

void WorkFlowTest::closingDuringTheWalk() {
  WindowHarness h({ManyRowsImage()});
  QVERIFY(h.ChooseDevice(QStringLiteral("many.img")) && h.ChooseFirstFileSystem());
  h.Window().SpeedButton3Click();
  QVERIFY(QTest::qWaitFor([&] { return h.StatusPanel(0) == QStringLiteral("Found deleted file: "); }, 60000));
  h.Window().close();
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

void WorkFlowTest::closingDuringARestoreDropsTheFileInProgress() {
  // One deleted file of 1,000 runs, read with the window's pause before each:
  // it takes seconds to write.
  VolumeBuilder v;
  v.clustersPerRecord = -12;
  v.SetCluster(100, Bytes(4096, std::byte{'a'}));
  v.SetCluster(101, Bytes(4096, std::byte{'b'}));
  std::vector<Run> runs;
  for (int i = 0; i < 500; ++i) runs.insert(runs.end(), {{1, 100}, {1, 101}});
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
        return !parts.isEmpty() && parts.front().size() > 0;
      },
      60000));
  h.Window().close();
  QVERIFY(!h.Window().IsAnyWorkerRunning());
  QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void WorkFlowTest::partialFilesAreCountedApart() {
  // The image ends 20,000 bytes into random.bin (40,000 bytes, one run): the
  // rest of it is written as zeros.
  const auto rows = ReadManifest("ntfs-1k");
  const ManifestRow& random = ManifestCase(rows, "nonresident");
  const auto data = ExpectedData("ntfs-1k", random.entry);
  std::vector<std::byte> bytes = ReadWholeFile(FixtureDir("ntfs-1k") / "volume.img");
  const auto start = std::search(bytes.begin(), bytes.end(), data.begin(), data.end());
  QVERIFY(start != bytes.end());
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
  QVERIFY(h.Restore());
  QCOMPARE(h.StatusMessage(), QStringLiteral("1 file written, 1 partial (zeros where the disk could not be read), 0 failed."));
  QCOMPARE(QFileInfo(output + QStringLiteral("/random.bin")).size(), qint64{40000});
}

void WorkFlowTest::aHundredThousandRowsArriveInWalkOrder() {
  WindowHarness h({ManyRowsImage()});
  QVERIFY(h.ChooseDevice(QStringLiteral("many.img")) && h.ChooseFirstFileSystem());
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.StatusPanel(1), QString::number(kManyRows));
  QAbstractItemModel* model = h.Ui().ListView2->model();
  QCOMPARE(model->rowCount(), kManyRows);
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
  QTest::mouseClick(h.Ui().SpeedButton5, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return h.PanelAllFileCaption() == QStringLiteral("List of the files done."); }, 60000));
  QVERIFY(h.WaitUntilIdle());
  const int found = static_cast<int>(h.Window().State().ListView1.Size());
  QVERIFY(found > 0 && found < kManyRows);
  QCOMPARE(h.Ui().ListView2->model()->rowCount(), found);
  QVERIFY(h.Ui().ListView2->isEnabled());
  QTRY_VERIFY(!h.Ui().JvSpecialProgress1->isVisible());

  // The next scan walks the whole volume again.
  QVERIFY(h.MakeSystemList());
  QCOMPARE(h.Ui().ListView2->model()->rowCount(), kManyRows);
}

}  // namespace velmora::testing

QTEST_MAIN(velmora::testing::WorkFlowTest)
#include "work_flow_test.moc"

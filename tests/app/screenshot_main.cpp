// Takes the README's pictures of the window, grabbed from the X server the
// window runs on: a scan of the ntfs-1k fixture volume with a few rows
// ticked; with --preview, the preview of a deleted picture; with --disks, a
// disk without a drive letter chosen in step 1 (from a fake sysfs and /dev)
// and its locked BitLocker partition in step 2. Run under Xvfb:
// tools/screenshot.sh.
#include <filesystem>
#include <iostream>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "app/window/lavender_style.h"
#include "app/window/preview_panel.h"
#include "fake_system_tree.h"
#include "fixture_volume.h"
#include "preview_volume.h"
#include "window_harness.h"

namespace {

// The window with whatever frame a window manager gives it.
bool Grab(velmora::TFormMainF& window, const char* output) {
  QTest::qWait(500);  // let the window system draw the last changes
  const QRect frame = window.frameGeometry();
  const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.save(QString::fromLocal8Bit(output))) return true;
  std::cerr << "velmora_screenshot: cannot write " << output << '\n';
  return false;
}

int DisksPicture(const char* output) {
  velmora::testing::FakeSystemTree tree;
  tree.Disk("sdb", 16384).Attribute("sdb", "device/model", "Portable SSD T7");
  tree.Partition("sdb", "sdb1", 4096, 2048).Partition("sdb", "sdb2", 8192, 6144);
  std::filesystem::copy_file(velmora::testing::FixtureDir("bitlocker_disks") / "bitlocker_mbr.img",
                             tree.Roots().dev / "sdb");
  velmora::testing::WindowHarness harness;
  harness.SetSystemRoots(tree.Roots());
  harness.Restart();
  velmora::TFormMainF& window = harness.Window();
  window.resize(900, 600);
  window.move(40, 40);
  QTest::mouseClick(harness.Ui().SpeedButton1, Qt::LeftButton);
  if (!harness.ChooseDevice(QStringLiteral("Disk sdb")) || harness.Ui().ComboBox1->count() < 2) {
    std::cerr << "velmora_screenshot: the fake disk sdb is not listed\n";
    return 1;
  }
  harness.Ui().ComboBox1->setCurrentIndex(1);
  return Grab(window, output) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc == 3 ? argv[1] : "";
  const bool preview = mode == "--preview";
  if (argc != 2 && !preview && mode != "--disks") {
    std::cerr << "usage: velmora_screenshot [--preview | --disks] OUTPUT.png\n";
    return 2;
  }
  const char* output = argv[argc - 1];
  QApplication application(argc, argv);
  velmora::ApplyLavenderClassico(application);
  if (mode == "--disks") return DisksPicture(output);
  QTemporaryDir folder;
  const QString image =
      preview ? velmora::testing::PreviewVolumeImage(folder.path())
              : QString::fromStdString((velmora::testing::FixtureDir("ntfs-1k") / "volume.img").string());
  velmora::testing::WindowHarness harness({image});
  velmora::TFormMainF& window = harness.Window();
  if (qEnvironmentVariableIsSet("VELMORA_SCREENSHOT_MAXIMISED")) {
    // As a user on a small screen sees it: placed on the screen, then maximised.
    window.PlaceOnItsScreen();
    window.showMaximized();
  } else {
    window.resize(900, 600);
    window.move(40, 40);
  }
  harness.ChooseOutputFolder(QStringLiteral("/media/usb-backup/restored"));
  if (!harness.ChooseDevice(preview ? QStringLiteral("preview.img") : QStringLiteral("volume.img")) || !harness.ChooseFirstFileSystem() ||
      !harness.MakeSystemList()) {
    std::cerr << "velmora_screenshot: the scan of " << image.toStdString() << " did not finish\n";
    return 1;
  }
  if (preview) {
    // The picture's row chosen: its preview beside the list.
    QTreeView* list = harness.Ui().ListView2;
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 1));
    harness.TickRowsNamed(QStringLiteral("picture.png"));
    if (!QTest::qWaitFor([&] { return harness.Ui().PanelPreview->ShowsPicture(); }, 10000)) {
      std::cerr << "velmora_screenshot: the preview did not show the picture\n";
      return 1;
    }
  } else {
    harness.TickRowsNamed(QStringLiteral("report.txt"));
    harness.TickRowsNamed(QStringLiteral("random.bin"));
  }
  return Grab(window, output) ? 0 : 1;
}

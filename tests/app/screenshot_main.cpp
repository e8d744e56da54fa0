// Takes the README's pictures of the window, grabbed from the X server the
// window runs on: a scan of the ntfs-1k fixture volume with a few rows
// ticked, or, with --preview, the preview of a deleted picture. Run under
// Xvfb: tools/screenshot.sh.
#include <iostream>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "app/window/lavender_style.h"
#include <QTemporaryDir>
#include <QTreeView>

#include "app/window/preview_panel.h"
#include "fixture_volume.h"
#include "preview_volume.h"
#include "window_harness.h"

int main(int argc, char* argv[]) {
  const bool preview = argc == 3 && std::string(argv[1]) == "--preview";
  if (argc != 2 && !preview) {
    std::cerr << "usage: velmora_screenshot [--preview] OUTPUT.png\n";
    return 2;
  }
  const char* output = argv[argc - 1];
  QApplication application(argc, argv);
  velmora::ApplyLavenderClassico(application);
  QTemporaryDir folder;
  const QString image =
      preview ? velmora::testing::PreviewVolumeImage(folder.path())
              : QString::fromStdString((velmora::testing::FixtureDir("ntfs-1k") / "volume.img").string());
  velmora::testing::WindowHarness harness({image});
  velmora::TFormMainF& window = harness.Window();
  window.resize(900, 600);
  window.move(40, 40);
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
  QTest::qWait(500);  // let the window system draw the last changes
  // The window with whatever frame a window manager gives it.
  const QRect frame = window.frameGeometry();
  const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (!shot.save(QString::fromLocal8Bit(output))) {
    std::cerr << "velmora_screenshot: cannot write " << output << '\n';
    return 1;
  }
  return 0;
}

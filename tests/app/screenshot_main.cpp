// Takes the README's picture of the window: a scan of the ntfs-1k fixture
// volume, a few rows ticked, grabbed from the X server the window runs on.
// Run under Xvfb: tools/screenshot.sh.
#include <iostream>

#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "app/window/lavender_style.h"
#include "fixture_volume.h"
#include "window_harness.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: velmora_screenshot OUTPUT.png\n";
    return 2;
  }
  QApplication application(argc, argv);
  velmora::ApplyLavenderClassico(application);
  const QString image =
      QString::fromStdString((velmora::testing::FixtureDir("ntfs-1k") / "volume.img").string());
  velmora::testing::WindowHarness harness({image});
  velmora::TFormMainF& window = harness.Window();
  window.resize(900, 600);
  window.move(40, 40);
  harness.ChooseOutputFolder(QStringLiteral("/media/usb-backup/restored"));
  if (!harness.ChooseDevice(QStringLiteral("volume.img")) || !harness.ChooseFirstFileSystem() ||
      !harness.MakeSystemList()) {
    std::cerr << "velmora_screenshot: the scan of " << image.toStdString() << " did not finish\n";
    return 1;
  }
  harness.TickRowsNamed(QStringLiteral("report.txt"));
  harness.TickRowsNamed(QStringLiteral("random.bin"));
  QTest::qWait(500);  // let the window system draw the last changes
  // The window with whatever frame a window manager gives it.
  const QRect frame = window.frameGeometry();
  const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
    std::cerr << "velmora_screenshot: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}

// The main window on a 1366x768 screen, as the program places it at start:
// run at scale 1 and at QT_SCALE_FACTOR=2 (see CMakeLists.txt), it stays on
// the screen and keeps every step within reach.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include "window_harness.h"

namespace velmora::testing {

class WindowScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowOpensWhollyOnItsScreen();
};

void WindowScreenTest::theWindowOpensWhollyOnItsScreen() {
  const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
  WindowHarness h;
  TFormMainF& w = h.Window();
  w.PlaceOnItsScreen();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QScreen* screen = w.screen();
  QCOMPARE(screen->geometry().size(), QSize(qRound(1366 / scale), qRound(768 / scale)));
  const QRect available = screen->availableGeometry();

  // The window with its frame lies on the screen, title bar and all.
  QTRY_VERIFY2(available.contains(w.frameGeometry()),
               qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                              .arg(w.frameGeometry().x())
                              .arg(w.frameGeometry().y())
                              .arg(w.frameGeometry().width())
                              .arg(w.frameGeometry().height())
                              .arg(available.width())
                              .arg(available.height())));
  QVERIFY(w.minimumSize().width() <= available.width() && w.minimumSize().height() <= available.height());
  if (available.width() >= 900) {
    // Room enough: the window as laid out, and no smaller than its steps.
    QCOMPARE(w.size(), QSize(TFormMainF::kClientWidth, TFormMainF::kClientHeight));
    QCOMPARE(w.minimumSize(), w.StepsMinimumSize());
  }

  // Every step can be scrolled into view and used.
  const MainFormControls& ui = h.Ui();
  QWidget* viewport = ui.ScrollArea->viewport();
  for (QWidget* control : QList<QWidget*>{ui.SpeedButton1, ui.ComboBoxDevices, ui.ComboBox1, ui.SpeedButton3,
                                           ui.SpeedButton5, ui.DelDirPath, ui.EditFileNameSearch, ui.SpeedButton2,
                                           ui.SpeedButton6, ui.SpeedButton4, ui.CheckBoxKeepFolders}) {
    ScrollIntoView(ui, control);
    const QRect shown =
        viewport->rect().intersected(QRect(control->mapTo(viewport, QPoint(0, 0)), control->size()));
    QCOMPARE(shown.size(), control->size().boundedTo(viewport->size()));
  }
}

}  // namespace velmora::testing

QTEST_MAIN(velmora::testing::WindowScreenTest)
#include "window_screen_test.moc"

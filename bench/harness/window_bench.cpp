// Times the window on a volume: from pressing "Making system list" to "List
// of the files done.", the longest the event loop went without turning while
// the rows arrived, and a name search over the rows. A benchmark, not a test.
//
// usage: velmora-window-bench IMAGE [FRAGMENT]   (QT_QPA_PLATFORM=offscreen)
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_form.h"
#include "app/main_form_setup.h"
#include "app/result_list_model.h"

namespace {

constexpr int kWaitMs = 5 * 60 * 1000;

// Records the longest gap between turns of the event loop.
class StallMeter : public QObject {
 public:
  StallMeter() {
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] {
      longest_ = std::max(longest_, clock_.restart());
    });
  }
  void Start() {
    longest_ = 0;
    clock_.start();
    timer_.start();
  }
  qint64 Stop() {
    timer_.stop();
    return longest_;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

bool WaitForCaption(const velmora::TFormMainF& window, const QString& caption) {
  const auto& ui = window.Controls();
  const bool reached = QTest::qWaitFor(
      [&] {
        return ui.PanelAllFile->text() == caption && !window.IsAnyWorkerRunning() && ui.SpeedButton3->isEnabled() &&
               ui.SpeedButton2->isEnabled() && ui.SpeedButton4->isEnabled();
      },
      kWaitMs);
  if (!reached) {
    std::fprintf(stderr, "velmora-window-bench: waited in vain for \"%s\": the panel says \"%s\", status \"%s\"\n",
                 caption.toUtf8().constData(), ui.PanelAllFile->text().toUtf8().constData(),
                 ui.StatusMessage->text().toUtf8().constData());
  }
  return reached;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmora-window-bench IMAGE [FRAGMENT]\n");
    return 2;
  }
  QApplication application(argc, argv);
  const QString image = QString::fromLocal8Bit(argv[1]);
  const QString fragment = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".txt");
  QTemporaryDir programFolder;
  velmora::MainFormSetup setup;
  setup.programFolder = programFolder.path() + QLatin1Char('/');
  setup.settingsPath = setup.programFolder + QStringLiteral("Velmora.ini");
  setup.diskImages = {image};
  velmora::TFormMainF window(std::move(setup));
  window.show();
  const auto& ui = window.Controls();

  const QString imageName = QString::fromStdString(std::filesystem::path(argv[1]).filename().string());
  int device = -1;
  for (int i = 0; i < ui.ComboBoxDevices->count(); ++i) {
    if (ui.ComboBoxDevices->itemText(i).startsWith(imageName)) device = i;
  }
  if (device < 0) {
    std::fprintf(stderr, "velmora-window-bench: %s is not in the drive list\n", argv[1]);
    return 1;
  }
  ui.ComboBoxDevices->setCurrentIndex(device);
  emit ui.ComboBoxDevices->activated(device);
  if (!QTest::qWaitFor([&] { return ui.ComboBox1->count() > 0; }, kWaitMs)) {
    std::fprintf(stderr, "velmora-window-bench: no NTFS file system found on %s\n", argv[1]);
    return 1;
  }
  ui.ComboBox1->setCurrentIndex(0);
  if (!QTest::qWaitFor([&] { return ui.SpeedButton3->isEnabled() && !window.IsAnyWorkerRunning(); }, kWaitMs)) return 1;

  StallMeter stalls;
  QElapsedTimer clock;
  stalls.Start();
  clock.start();
  ui.SpeedButton3->click();
  if (!WaitForCaption(window, QStringLiteral("List of the files done."))) return 1;
  const double scanSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const qint64 scanStall = stalls.Stop();
  const int rows = window.ResultRows().rowCount();

  ui.EditFileNameSearch->setText(fragment);
  clock.restart();
  ui.SpeedButton2->click();
  if (!WaitForCaption(window, QStringLiteral("Searching completed."))) return 1;
  const double searchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

  std::printf("scan_to_done_seconds %.3f\n", scanSeconds);
  std::printf("rows %d\n", rows);
  std::printf("longest_event_loop_stall_ms %lld\n", static_cast<long long>(scanStall));
  std::printf("name_search_ms %.1f (fragment \"%s\": %d of %d rows)\n", searchMs, fragment.toUtf8().constData(),
              window.ResultRows().rowCount(), rows);
  window.close();
  return 0;
}

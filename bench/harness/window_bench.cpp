// Times the window on a volume: from pressing "Making system list" to "List
// of the files done.", the longest the event loop went without turning while
// the rows arrived, and a name search over the rows. A benchmark, not a test.
//
// usage: velmora-window-bench IMAGE [FRAGMENT]   (QT_QPA_PLATFORM=offscreen)
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/window/result_list_model.h"
#include "window_harness.h"

namespace {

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

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmora-window-bench IMAGE [FRAGMENT]\n");
    return 2;
  }
  QApplication application(argc, argv);
  const QString image = QString::fromLocal8Bit(argv[1]);
  const QString fragment = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".txt");
  velmora::testing::WindowHarness harness({image});
  const QString imageName = QString::fromStdString(std::filesystem::path(argv[1]).filename().string());
  if (!harness.ChooseDevice(imageName) || !harness.ChooseFirstFileSystem() || !harness.WaitUntilIdle()) {
    std::fprintf(stderr, "velmora-window-bench: no NTFS file system found on %s\n", argv[1]);
    return 1;
  }
  const auto failed = [&harness](const char* caption) {
    std::fprintf(stderr, "velmora-window-bench: waited in vain for \"%s\": the panel says \"%s\", status \"%s\"\n",
                 caption, harness.PanelAllFileCaption().toUtf8().constData(),
                 harness.StatusMessage().toUtf8().constData());
    return 1;
  };

  StallMeter stalls;
  QElapsedTimer clock;
  stalls.Start();
  clock.start();
  if (!harness.MakeSystemList()) return failed("List of the files done.");
  const double scanSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const qint64 scanStall = stalls.Stop();
  const int rows = harness.Window().ResultRows().rowCount();

  clock.restart();
  if (!harness.SearchInNames(fragment)) return failed("Searching completed.");
  const double searchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

  std::printf("scan_to_done_seconds %.3f\n", scanSeconds);
  std::printf("rows %d\n", rows);
  std::printf("longest_event_loop_stall_ms %lld\n", static_cast<long long>(scanStall));
  std::printf("name_search_ms %.1f (fragment \"%s\": %d of %d rows)\n", searchMs, fragment.toUtf8().constData(),
              harness.Window().ResultRows().rowCount(), rows);
  return 0;
}

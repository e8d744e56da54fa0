// Times, on one volume image: opening and scanning it into the row store (as
// velmora-cli list does, without printing), then the name search (the filter
// behind --match and the window's search box) for a few fragments, each
// repeated, reporting medians. A harness for bench/, not a test.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/volume_session.h"
#include "search/name_filter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc != 2) {
    std::cerr << "usage: velmora-search-bench IMAGE\n";
    return 2;
  }
  std::string error;
  const auto options = cli::ParseCommandLine({"list", argv[1]}, error);
  if (!options) {
    std::cerr << error << '\n';
    return 2;
  }
  std::ostringstream quiet;
  cli::ProgressLine progress;
  const auto start = Clock::now();
  cli::VolumeSession session;
  if (cli::OpenSession(*options, session, progress, quiet) != cli::kExitOk) {
    std::cerr << quiet.str();
    return 3;
  }
  const auto opened = Clock::now();
  cli::ListVolume(*options, session, progress, quiet);
  const auto scanned = Clock::now();
  std::cout << "rows: " << session.rows.Size() << '\n'
            << "open_seconds: " << Seconds(start, opened) << '\n'
            << "scan_seconds: " << Seconds(opened, scanned) << '\n';

  // Fragments from broad (most rows match) to none; the first run of each is
  // a warm-up.
  const std::vector<std::string> fragments = {"e", "report", "_01", ".JPG", "Über", "zzzz"};
  constexpr int kRepeats = 11;
  for (const std::string& fragment : fragments) {
    std::vector<double> times;
    std::size_t matched = 0;
    for (int i = 0; i <= kRepeats; ++i) {
      const auto t0 = Clock::now();
      const std::vector<std::size_t> hits = FilterRows(session.rows, fragment);
      const auto t1 = Clock::now();
      matched = hits.size();
      if (i > 0) times.push_back(Seconds(t0, t1));
    }
    std::cout << "search \"" << fragment << "\": matched " << matched << ", median_ms "
              << Median(times) * 1000 << ", max_ms " << *std::max_element(times.begin(), times.end()) * 1000
              << '\n';
  }
  return 0;
}

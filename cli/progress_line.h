#pragma once
#include <chrono>
#include <cstdio>
#include <string>

namespace velmora::cli {

// A one-line progress display on standard error, shown only when standard
// error is a terminal, and redrawn at most a few times a second.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();

  void Show(const std::string& text, bool force = false);
  void Clear();

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace velmora::cli

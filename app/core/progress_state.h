#pragma once
#include <atomic>
#include <mutex>
#include <string>

namespace velmora {

// The progress display's text while the MFT is being loaded.
inline constexpr const char* kPreparingText = "  Preparing to restore deleted data, it may take several minutes ...";

// What the running jobs share with the window's progress display: the one
// line to show (empty hides the bar) and how far the job has got (shown in
// the status bar), under one lock, the scan's stop flag, and the flag that
// the window is closing.
class ProgressState {
 public:
  void SetText(std::string text) {
    std::lock_guard lock(lock_);
    text_ = std::move(text);
  }
  std::string Text() const {
    std::lock_guard lock(lock_);
    return text_;
  }
  // "12345 of 200533 MFT records (6%)"; empty when no job counts its work.
  void SetDetail(std::string detail) {
    std::lock_guard lock(lock_);
    detail_ = std::move(detail);
  }
  std::string Detail() const {
    std::lock_guard lock(lock_);
    return detail_;
  }

  void RequestAbort() { abortRequested_.store(true); }
  void ClearAbort() { abortRequested_.store(false); }
  bool AbortRequested() const { return abortRequested_.load(); }
  const std::atomic<bool>& AbortFlag() const { return abortRequested_; }

  // Set once the window closes: a restore drops the file it is writing.
  void RequestClose() { closing_.store(true); }
  const std::atomic<bool>& ClosingFlag() const { return closing_; }

 private:
  mutable std::mutex lock_;
  std::string text_;
  std::string detail_;
  std::atomic<bool> abortRequested_{false};
  std::atomic<bool> closing_{false};
};

}  // namespace velmora

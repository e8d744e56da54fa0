#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "app/core/preview/row_preview.h"

namespace velmora {

// Reads previews on a thread of its own, so that the window never waits for
// the disk. Only the newest request counts: a request supersedes one that
// waits, and stops one being read at its next chunk. The thread never
// touches a control: it hands each preview to `deliver` (called on its
// thread), which passes it to the window thread.
class PreviewWorker {
 public:
  // Reads one preview; stops soon once the flag it is given is set.
  using Read = std::function<RowPreview(const std::atomic<bool>& cancel)>;
  // Gets a finished preview with the number of its request.
  using Deliver = std::function<void(std::uint64_t request, RowPreview preview)>;

  explicit PreviewWorker(Deliver deliver);
  // Stops the read in progress and waits for the thread.
  ~PreviewWorker();
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;

  // From the window thread: reads, as request number `request`, in place of
  // whatever was asked before.
  void Request(std::uint64_t request, Read read);
  // From the window thread: drops the request that waits, stops the read in
  // progress and waits until it has stopped, so that another worker may use
  // the disk. A read that is stopped delivers nothing.
  void Idle();

 private:
  void Run();

  Deliver deliver_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::pair<std::uint64_t, Read>> waiting_;
  bool reading_ = false;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::thread thread_;
};

}  // namespace velmora

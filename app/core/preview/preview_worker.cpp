/*
 * Runs reads one at a time on the worker thread. Run waits on changed_ until a request waits or
 * stopping_ is set, takes the request under mutex_, and reads with the lock released. Request and
 * Idle set cancel_ to stop that read, and Run delivers only when cancel_ stayed clear.
 */
#include "app/core/preview/preview_worker.h"

namespace velmora {

PreviewWorker::PreviewWorker(Deliver deliver) : deliver_(std::move(deliver)), thread_([this] { Run(); }) {}

PreviewWorker::~PreviewWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.reset();
    cancel_.store(true);
  }
  changed_.notify_all();
  thread_.join();
}

void PreviewWorker::Request(std::uint64_t request, Read read) {
  {
    const std::lock_guard lock(mutex_);
    waiting_.emplace(request, std::move(read));
    cancel_.store(true);  // the read in progress is of no use any more
  }
  changed_.notify_all();
}

void PreviewWorker::Idle() {
  std::unique_lock lock(mutex_);
  waiting_.reset();
  cancel_.store(true);
  changed_.wait(lock, [this] { return !reading_; });
}

void PreviewWorker::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
    if (stopping_) return;
    auto [request, read] = std::move(*waiting_);
    waiting_.reset();
    // Cleared only after the request is taken, so a cancel meant for the previous read does not
    // stop this one.
    cancel_.store(false);
    reading_ = true;
    lock.unlock();
    RowPreview preview = read(cancel_);
    lock.lock();
    reading_ = false;
    // Read under the lock, so a Request or Idle that came after the read returned still keeps this
    // preview from being delivered.
    const bool wanted = !cancel_.load();
    // Wakes Idle, which waits for reading_ to turn false.
    changed_.notify_all();
    if (wanted) {
      lock.unlock();
      deliver_(request, std::move(preview));
      lock.lock();
    }
  }
}

}  // namespace velmora

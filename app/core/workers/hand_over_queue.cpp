/*
 * Enqueue puts each worker's call on the deque and wakes the window thread, whose RunQueue runs
 * the calls in order. For Run, the worker then sleeps on changed_ until its WaitState says done,
 * or until the queue closed before its change started.
 */
#include "app/core/workers/hand_over_queue.h"

namespace velmora {

HandOverQueue::HandOverQueue(std::function<void()> wake)
    : wake_(std::move(wake)), windowThread_(std::this_thread::get_id()) {}

HandOverQueue::~HandOverQueue() { Close(); }

bool HandOverQueue::Run(const std::function<void()>& change) {
  if (std::this_thread::get_id() == windowThread_) {
    // On the window thread nothing is queued: waiting here for RunQueue, which runs on this same
    // thread, would never end.
    if (IsClosed()) return false;
    change();
    return true;
  }
  WaitState progress;
  Enqueue(Call{{}, &change, &progress});
  std::unique_lock lock(mutex_);
  // A change that has started is waited for even when the window closes.
  changed_.wait(lock, [&] { return progress.done || (closed_ && !progress.started); });
  return progress.done;
}

void HandOverQueue::Post(std::function<void()> change) { Enqueue(Call{std::move(change), nullptr, nullptr}); }

void HandOverQueue::Enqueue(Call call) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(call));
  }
  wake_();
}

void HandOverQueue::RunQueue() {
  while (true) {
    Call call;
    {
      std::lock_guard lock(mutex_);
      // Closed_ is checked on every turn, so Close stops the loop before the next call. The lock
      // is released before a change runs, so the change may itself use the queue.
      if (closed_ || queue_.empty()) return;
      call = std::move(queue_.front());
      queue_.pop_front();
      if (call.progress != nullptr) call.progress->started = true;
    }
    if (call.waited != nullptr) {
      (*call.waited)();
      {
        std::lock_guard lock(mutex_);
        call.progress->done = true;
      }
      changed_.notify_all();
    } else {
      call.owned();
    }
  }
}

void HandOverQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Dropped calls never started, so the notify below releases the workers waiting on them.
    queue_.clear();
  }
  changed_.notify_all();
}

bool HandOverQueue::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace velmora

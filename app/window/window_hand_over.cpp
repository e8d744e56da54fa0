#include "app/window/window_hand_over.h"

#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace velmora {

WindowHandOver::WindowHandOver(QObject* parent)
    : QObject(parent), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), windowThread_(std::this_thread::get_id()) {
  if (wakeFd_ < 0) throw std::runtime_error("cannot create the window's wake-up descriptor");
  notifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &WindowHandOver::RunQueue);
}

WindowHandOver::~WindowHandOver() {
  Close();
  delete notifier_;
  ::close(wakeFd_);
}

bool WindowHandOver::Run(const std::function<void()>& change) {
  if (std::this_thread::get_id() == windowThread_) {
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

void WindowHandOver::Post(std::function<void()> change) { Enqueue(Call{std::move(change), nullptr, nullptr}); }

void WindowHandOver::Enqueue(Call call) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(call));
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void WindowHandOver::RunQueue() {
  std::uint64_t wakeUps = 0;
  [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &wakeUps, sizeof wakeUps);
  while (true) {
    Call call;
    {
      std::lock_guard lock(mutex_);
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

void WindowHandOver::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
  }
  changed_.notify_all();
}

bool WindowHandOver::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace velmora

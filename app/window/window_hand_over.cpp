/*
 * Wakes the window thread through an eventfd that a QSocketNotifier watches. Each Wake makes the
 * descriptor readable, and RunQueue empties its counter and runs the queue's pending changes.
 */
#include "app/window/window_hand_over.h"

#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace velmora {

namespace {

int MakeWakeFd() {
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot create the window's wake-up descriptor");
  return fd;
}

}  // namespace

// wakeFd_ is declared before queue_, so the descriptor exists before the queue can call Wake.
WindowHandOver::WindowHandOver(QObject* parent)
    : QObject(parent), wakeFd_(MakeWakeFd()), queue_([this] { Wake(); }) {
  notifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &WindowHandOver::RunQueue);
}

// The queue is closed first. The notifier is deleted before the descriptor is closed, so it never
// watches a closed descriptor.
WindowHandOver::~WindowHandOver() {
  queue_.Close();
  delete notifier_;
  ::close(wakeFd_);
}

void WindowHandOver::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void WindowHandOver::RunQueue() {
  std::uint64_t wakeUps = 0;
  // Reading resets the eventfd counter to zero, so one pass over the queue answers any number of
  // wake-ups.
  [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &wakeUps, sizeof wakeUps);
  queue_.RunQueue();
}

}  // namespace velmora

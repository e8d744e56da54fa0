#include "cli/interrupt_flag.h"

#include <csignal>

namespace velmora::cli {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnSignal(int signal) {
  interrupted.store(true);
  // The next one ends the program, as if nobody had asked.
  std::signal(signal, SIG_DFL);
}

// Puts back a handler that was in place; one that could not be had (SIG_ERR)
// leaves the default.
void Restore(int signal, void (*handler)(int)) { std::signal(signal, handler == SIG_ERR ? SIG_DFL : handler); }

}  // namespace

InterruptFlag::InterruptFlag() {
  interrupted.store(false);
  previousInterrupt_ = std::signal(SIGINT, OnSignal);
  previousTerminate_ = std::signal(SIGTERM, OnSignal);
}

InterruptFlag::~InterruptFlag() {
  Restore(SIGINT, previousInterrupt_);
  Restore(SIGTERM, previousTerminate_);
}

const std::atomic<bool>& InterruptFlag::Flag() { return interrupted; }

}  // namespace velmora::cli

#pragma once
#include <atomic>

namespace velmora::cli {

// While it lives, Ctrl-C (SIGINT) and SIGTERM set a flag instead of ending
// the program, so that a long search can stop cleanly and report what it
// found. A second signal ends the program as usual. One at a time.
class InterruptFlag {
 public:
  InterruptFlag();
  ~InterruptFlag();
  InterruptFlag(const InterruptFlag&) = delete;
  InterruptFlag& operator=(const InterruptFlag&) = delete;

  // The flag that a living InterruptFlag sets; made false when one is made.
  // It stays where it is, so that it can be handed on before one lives.
  static const std::atomic<bool>& Flag();
  bool Raised() const { return Flag().load(); }

 private:
  using Handler = void (*)(int);
  Handler previousInterrupt_;
  Handler previousTerminate_;
};

}  // namespace velmora::cli

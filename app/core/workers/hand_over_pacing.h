#pragma once
#include <chrono>
#include <cstddef>

namespace velmora {

// When a worker hands what it has collected (rows, counts) over to the
// window: often enough that the window shows the work growing, seldom enough
// that a hundred thousand rows cost a few hundred hand-overs, not a hundred
// thousand.
class HandOverPacing {
 public:
  static constexpr std::chrono::milliseconds kInterval{100};
  static constexpr std::size_t kMaxItems = 16384;

  HandOverPacing() : last_(Clock::now()) {}

  // Whether `pending` items should be handed over now.
  bool Due(std::size_t pending) const {
    return pending > 0 && (pending >= kMaxItems || Clock::now() - last_ >= kInterval);
  }
  void HandedOver() { last_ = Clock::now(); }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_;
};

}  // namespace velmora

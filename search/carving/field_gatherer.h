#pragma once
// Gathers a small fixed-size field (a chunk or box header) that may straddle
// the pieces a parser is fed.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "platform/byte_reader.h"

namespace velmora::carving {

template <std::size_t Capacity>
class FieldGatherer {
 public:
  // Starts gathering a field of `size` bytes (at most Capacity).
  void Start(std::size_t size) {
    want_ = std::min(size, Capacity);
    have_ = 0;
  }
  // Makes the field being gathered longer (at most Capacity), keeping what
  // it has: a header whose first bytes tell that more follow.
  void Grow(std::size_t size) { want_ = std::min(size, Capacity); }
  // Takes bytes from the front of `bytes` until the field is whole, and
  // leaves `bytes` past what it took. True once the field is whole.
  bool Take(ByteSpan& bytes) {
    const std::size_t take = std::min(want_ - have_, bytes.size());
    std::memcpy(field_.data() + have_, bytes.data(), take);
    have_ += take;
    bytes = bytes.subspan(take);
    return have_ == want_;
  }
  ByteSpan Field() const { return ByteSpan(field_.data(), have_); }

 private:
  std::array<std::byte, Capacity> field_{};
  std::size_t want_ = 0;
  std::size_t have_ = 0;
};

// Skips `remaining` bytes from the front of `bytes`; true once all are gone.
inline bool SkipBytes(std::uint64_t& remaining, ByteSpan& bytes) {
  const std::size_t skip = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, bytes.size()));
  remaining -= skip;
  bytes = bytes.subspan(skip);
  return remaining == 0;
}

}  // namespace velmora::carving

#pragma once
// Finds which formats' signatures match at a position with a table lookup on
// one byte per distinct signature offset, so that the carver's look at each
// aligned position costs a load or two, not one test per format.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "search/carving/carved_format.h"

namespace velmora::carving {

// Bytes a position needs after it for any signature to be tested.
inline constexpr std::size_t kSignatureReach = 16;

class SignatureTable {
 public:
  explicit SignatureTable(std::span<const CarvedFormat* const> formats);

  // True when some signature's first byte matches at `at` (kSignatureReach
  // bytes readable): the cheap test made at every aligned position.
  bool MayMatch(const std::byte* at) const {
    for (const Slot& slot : slots_) {
      if (slot.firstByte[std::to_integer<std::uint8_t>(at[slot.offset])]) return true;
    }
    return false;
  }

  // The formats whose whole signature matches at `at`, in registry order
  // (each once), written into `out`; returns how many.
  std::size_t Matches(const std::byte* at, std::span<const CarvedFormat*> out) const;

 private:
  struct Entry {
    std::size_t order;   // the format's place in the registry
    const CarvedFormat* format;
    Signature signature;
  };
  // The signatures whose first byte lies at one offset, by that byte.
  struct Slot {
    std::uint8_t offset = 0;
    std::array<bool, 256> firstByte{};
    std::array<std::vector<Entry>, 256> entries;
  };
  std::vector<Slot> slots_;
};

}  // namespace velmora::carving

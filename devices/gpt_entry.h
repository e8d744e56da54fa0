#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/byte_reader.h"

namespace velmora {

// One used entry of a GPT partition entry array.
struct GptEntry {
  std::uint64_t firstLba = 0;
  std::uint64_t lastLba = 0;  // inclusive

  // Sectors from the first to the last; 0 when the last lies before the first.
  std::uint64_t SectorCount() const { return lastLba < firstLba ? 0 : lastLba - firstLba + 1; }
};

// The entry in `bytes` (one array slot); nothing when it is unused (its type
// GUID is all zero) or shorter than an entry.
std::optional<GptEntry> ParseGptEntry(ByteSpan bytes);

// The used entries of an entry array whose slots are `entrySize` bytes, in
// table order.
std::vector<GptEntry> ParseGptEntries(ByteSpan array, std::uint32_t entrySize);

}  // namespace velmora

#pragma once
#include <cstdint>
#include <optional>

#include "platform/byte_reader.h"

namespace velmora {

// The fields of a GPT header that locate and guard its entry array.
struct GptHeader {
  std::uint64_t myLba = 0;
  std::uint64_t entriesLba = 0;
  std::uint32_t entryCount = 0;
  std::uint32_t entrySize = 0;
  std::uint32_t entriesCrc = 0;

  std::uint64_t EntryArrayBytes() const { return std::uint64_t{entryCount} * entrySize; }
};

// Larger entry arrays are taken for damage (128 entries of 128 bytes is usual).
inline constexpr std::uint64_t kMaxGptEntryArrayBytes = 1U << 20;

// The header in `sector` when it is intact: the "EFI PART" signature, a
// header size from 92 bytes to the sector's size, a matching CRC32, MyLBA
// equal to `lba` (the sector it was read from), and an entry array of sane
// shape (entries of 128 * 2^n bytes, at most kMaxGptEntryArrayBytes in all).
std::optional<GptHeader> ParseGptHeader(ByteSpan sector, std::uint64_t lba);

}  // namespace velmora

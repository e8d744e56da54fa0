/*
 * Parses GPT partition entries. The entry array is cut into slots of entrySize bytes, and each
 * slot whose type GUID is not all zero yields its first and last LBA.
 */
#include "devices/gpt_entry.h"

#include <algorithm>

#include "devices/gpt_layout.h"

namespace velmora {

namespace {

namespace entry = gpt_layout::entry;

bool IsUnused(ByteSpan bytes) {
  const ByteSpan typeGuid = bytes.subspan(entry::kTypeGuid, entry::kGuidSize);
  return std::all_of(typeGuid.begin(), typeGuid.end(), [](std::byte b) { return b == std::byte{0}; });
}

}  // namespace

std::optional<GptEntry> ParseGptEntry(ByteSpan bytes) {
  // The size is checked before IsUnused, so the GUID subspan and both 8-byte reads at 0x20 and
  // 0x28 lie within the 128 bytes.
  if (bytes.size() < entry::kMinimumSize || IsUnused(bytes)) return std::nullopt;
  GptEntry parsed;
  parsed.firstLba = *ReadU64(bytes, entry::kFirstLba);
  parsed.lastLba = *ReadU64(bytes, entry::kLastLba);
  return parsed;
}

std::vector<GptEntry> ParseGptEntries(ByteSpan array, std::uint32_t entrySize) {
  std::vector<GptEntry> entries;
  // An entry size of zero would never advance the loop.
  if (entrySize == 0) return entries;
  // A partial slot at the end of the array is skipped.
  for (std::size_t offset = 0; FitsWithin(array.size(), offset, entrySize); offset += entrySize) {
    if (auto parsed = ParseGptEntry(array.subspan(offset, entrySize))) entries.push_back(*parsed);
  }
  return entries;
}

}  // namespace velmora

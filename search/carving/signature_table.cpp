/*
 * Groups every format's signatures into one slot per distinct offset, each indexed by first byte,
 * so Matches compares only the signatures listed under the byte actually found there.
 */
#include "search/carving/signature_table.h"

#include <algorithm>
#include <cstring>

namespace velmora::carving {

SignatureTable::SignatureTable(std::span<const CarvedFormat* const> formats) {
  for (std::size_t order = 0; order < formats.size(); ++order) {
    for (const Signature& signature : formats[order]->Signatures()) {
      auto slot = std::find_if(slots_.begin(), slots_.end(),
                               [&](const Slot& s) { return s.offset == signature.offset; });
      // A signature at an offset already seen joins that slot, so each offset is looked at once
      // per position.
      if (slot == slots_.end()) {
        slots_.emplace_back();
        slot = slots_.end() - 1;
        slot->offset = signature.offset;
      }
      const std::uint8_t first = signature.bytes[0];
      slot->firstByte[first] = true;
      slot->entries[first].push_back({order, formats[order], signature});
    }
  }
}

std::size_t SignatureTable::Matches(const std::byte* at, std::span<const CarvedFormat*> out) const {
  std::array<const Entry*, 32> hits{};
  std::size_t hitCount = 0;
  for (const Slot& slot : slots_) {
    for (const Entry& entry : slot.entries[std::to_integer<std::uint8_t>(at[slot.offset])]) {
      if (hitCount < hits.size() &&
          std::memcmp(at + slot.offset, entry.signature.bytes.data(), entry.signature.length) == 0) {
        hits[hitCount++] = &entry;
      }
    }
  }
  const auto found = std::span(hits).first(hitCount);
  // Sorting by registry order puts one format's several matching signatures side by side, so the
  // check below keeps each format once and the earliest formats fill a short `out` first.
  std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
  std::size_t count = 0;
  for (const Entry* hit : found) {
    if (count == out.size()) break;
    if (count > 0 && out[count - 1] == hit->format) continue;
    out[count++] = hit->format;
  }
  return count;
}

}  // namespace velmora::carving

/*
 * Turns the raw bytes of an MBR or EBR sector into four parsed entries, each read from its fixed
 * 16-byte slot; the boot indicator and end CHS bytes are not kept.
 */
#include "devices/mbr_entry.h"

namespace velmora {

namespace {

namespace entry = mbr_layout::entry;

// `bytes` holds exactly one entry, so every read below fits.
MbrEntry ParseEntry(ByteSpan bytes) {
  MbrEntry parsed;
  parsed.type = *ReadU8(bytes, entry::kType);
  parsed.startHead = *ReadU8(bytes, entry::kStartHead);
  parsed.startSectorByte = *ReadU8(bytes, entry::kStartSector);
  parsed.startCylinderLow = *ReadU8(bytes, entry::kStartCylinder);
  parsed.firstSector = *ReadU32(bytes, entry::kFirstSector);
  parsed.sectorCount = *ReadU32(bytes, entry::kSectorCount);
  return parsed;
}

}  // namespace

std::optional<PartitionTable> ParsePartitionTable(ByteSpan sector) {
  if (sector.size() < mbr_layout::kSectorSize) return std::nullopt;
  PartitionTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Entry i starts at 0x1BE + 16 × i, so entry 3 spans 0x1EE to 0x1FD, just before the
    // signature; the size check above keeps all four slices inside `sector`.
    table[i] = ParseEntry(sector.subspan(mbr_layout::kFirstEntry + i * mbr_layout::kEntrySize, mbr_layout::kEntrySize));
  }
  return table;
}

}  // namespace velmora

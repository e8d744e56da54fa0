#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "devices/mbr_layout.h"
#include "platform/byte_reader.h"

namespace velmora {

// One parsed entry of an MBR or EBR partition table.
struct MbrEntry {
  std::uint8_t type = mbr_layout::partition_type::kEmpty;
  std::uint8_t startHead = 0;
  std::uint8_t startSectorByte = 0;  // sector in bits 0-5, cylinder bits 8-9 in bits 6-7
  std::uint8_t startCylinderLow = 0;
  std::uint32_t firstSector = 0;
  std::uint32_t sectorCount = 0;

  bool IsEmpty() const { return type == mbr_layout::partition_type::kEmpty; }
  // Types 0x05 and 0x0F only; other extended types (such as Linux's 0x85)
  // are not followed.
  bool IsExtended() const {
    return type == mbr_layout::partition_type::kExtendedChs || type == mbr_layout::partition_type::kExtendedLba;
  }
};

using PartitionTable = std::array<MbrEntry, mbr_layout::kEntryCount>;

// The four entries of an MBR or EBR sector; nothing when `sector` is shorter
// than a sector.
std::optional<PartitionTable> ParsePartitionTable(ByteSpan sector);

}  // namespace velmora

#include "devices/gpt_table.h"

#include "devices/crc32.h"
#include "devices/disk_sector.h"
#include "devices/gpt_header.h"
#include "devices/gpt_layout.h"

namespace velmora {

namespace {

// One copy of the table: the header at `headerLba` and the array it names,
// both read whole and matching their CRCs.
std::optional<std::vector<GptEntry>> ReadTableCopy(RawDevice& disk, std::uint64_t headerLba) {
  SectorBuffer sector;
  if (!ReadSector(disk, headerLba, sector)) return std::nullopt;
  const auto header = ParseGptHeader(sector, headerLba);
  if (!header) return std::nullopt;
  std::vector<std::byte> array(header->EntryArrayBytes());
  if (!ReadSectors(disk, header->entriesLba, array) || Crc32(array) != header->entriesCrc) return std::nullopt;
  return ParseGptEntries(array, header->entrySize);
}

}  // namespace

std::optional<std::vector<GptEntry>> ReadGptEntries(RawDevice& disk) {
  if (auto primary = ReadTableCopy(disk, gpt_layout::kPrimaryHeaderLba)) return primary;
  const std::uint64_t sectors = SectorCountOf(disk);
  if (sectors <= gpt_layout::kPrimaryHeaderLba + 1) return std::nullopt;
  return ReadTableCopy(disk, sectors - 1);
}

}  // namespace velmora

#include "devices/gpt_table.h"

#include "devices/gpt_header.h"
#include "devices/gpt_layout.h"
#include "platform/crc32.h"

namespace velmora {

namespace {

// One copy of the table: the header at `headerLba` and the array it names,
// both read whole and matching their CRCs.
std::optional<std::vector<GptEntry>> ReadTableCopy(const DiskSectors& disk, std::uint64_t headerLba) {
  std::vector<std::byte> sector(disk.SectorSize());
  if (disk.Read(headerLba, sector) != ERROR_SUCCESS) return std::nullopt;
  const auto header = ParseGptHeader(sector, headerLba);
  if (!header) return std::nullopt;
  std::vector<std::byte> array(header->EntryArrayBytes());
  if (disk.Read(header->entriesLba, array) != ERROR_SUCCESS || Crc32(array) != header->entriesCrc) return std::nullopt;
  return ParseGptEntries(array, header->entrySize);
}

}  // namespace

std::optional<std::vector<GptEntry>> ReadGptEntries(const DiskSectors& disk) {
  if (auto primary = ReadTableCopy(disk, gpt_layout::kPrimaryHeaderLba)) return primary;
  const std::uint64_t sectors = disk.Count();
  if (sectors <= gpt_layout::kPrimaryHeaderLba + 1) return std::nullopt;
  return ReadTableCopy(disk, sectors - 1);
}

}  // namespace velmora

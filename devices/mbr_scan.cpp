#include "devices/mbr_scan.h"

#include <optional>
#include <set>

namespace velmora {

namespace {

// A longer chain is taken for damage.
constexpr int kMaxEbrReads = 50;

DRIVEPACKET PacketFor(const MbrEntry& entry, std::uint64_t startSector) {
  DRIVEPACKET packet;
  packet.ChsCylinder = entry.startCylinderLow;
  packet.ChsHead = entry.startHead;
  packet.ChsSector = entry.startSectorByte;
  packet.SectorCount = entry.sectorCount;
  packet.EntryKind = DRIVEPACKET::kKindOther;
  packet.StartSector = startSector;
  return packet;
}

// Numbers and lists the data entries of one table, whose first sectors count
// from `dataBase`. Gives the first sector of its first extended entry, as
// stored: the link to the next table of the chain.
std::optional<std::uint32_t> WalkTable(const PartitionTable& table, std::uint64_t dataBase, PartitionListing& listing) {
  std::optional<std::uint32_t> link;
  for (const MbrEntry& entry : table) {
    if (entry.IsEmpty()) continue;
    if (entry.IsExtended()) {
      if (!link) link = entry.firstSector;
      continue;
    }
    const bool mayHoldNtfs = entry.type == mbr_layout::partition_type::kNtfsOrExfat;
    listing.AddDataPartition(PacketFor(entry, dataBase + entry.firstSector), mayHoldNtfs);
  }
  return link;
}

}  // namespace

void ScanMbrDisk(const DiskSectors& disk, const PartitionTable& sectorZero, PartitionListing& listing) {
  const auto extendedStart = WalkTable(sectorZero, 0, listing);
  if (!extendedStart) return;
  // Links in the chain count from the extended partition's start.
  const std::uint64_t extendedBase = *extendedStart;
  std::set<std::uint64_t> tablesRead{0};
  std::uint64_t ebrSector = extendedBase;
  for (int reads = 0; reads < kMaxEbrReads && tablesRead.insert(ebrSector).second; ++reads) {
    SectorBuffer sector;
    if (disk.Read(ebrSector, sector) != ERROR_SUCCESS) return;
    // Data entries of an EBR count from that EBR.
    const auto link = WalkTable(*ParsePartitionTable(sector), ebrSector, listing);
    if (!link) return;
    ebrSector = extendedBase + *link;
  }
}

}  // namespace velmora

#include "devices/mbr_scan.h"

#include <optional>
#include <set>

#include "devices/disk_sector.h"

namespace velmora {

namespace {

// A longer chain is taken for damage.
constexpr int kMaxEbrReads = 50;

struct TableWalk {
  bool readFailed = false;
  // First sector of the first extended entry, as stored.
  std::optional<std::uint32_t> link;
};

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
// from `dataBase`, and notes the first extended entry.
TableWalk WalkTable(const PartitionTable& table, std::uint64_t dataBase, PartitionListing& listing) {
  TableWalk walk;
  for (const MbrEntry& entry : table) {
    if (entry.IsEmpty()) continue;
    if (entry.IsExtended()) {
      if (!walk.link) walk.link = entry.firstSector;
      continue;
    }
    const bool mayHoldNtfs = entry.type == mbr_layout::partition_type::kNtfsOrExfat;
    if (!listing.AddDataPartition(PacketFor(entry, dataBase + entry.firstSector), mayHoldNtfs)) {
      walk.readFailed = true;
      break;
    }
  }
  return walk;
}

}  // namespace

void ScanMbrDisk(RawDevice& disk, const PartitionTable& sectorZero, PartitionListing& listing) {
  const TableWalk sectorZeroWalk = WalkTable(sectorZero, 0, listing);
  if (sectorZeroWalk.readFailed || !sectorZeroWalk.link) return;
  // Links in the chain count from the extended partition's start.
  const std::uint64_t extendedBase = *sectorZeroWalk.link;
  std::set<std::uint64_t> tablesRead{0};
  std::uint64_t ebrSector = extendedBase;
  for (int reads = 0; reads < kMaxEbrReads && tablesRead.insert(ebrSector).second; ++reads) {
    SectorBuffer sector;
    if (!ReadSector(disk, ebrSector, sector)) return;
    // Data entries of an EBR count from that EBR.
    const TableWalk walk = WalkTable(*ParsePartitionTable(sector), ebrSector, listing);
    if (walk.readFailed || !walk.link) return;
    ebrSector = extendedBase + *walk.link;
  }
}

}  // namespace velmora

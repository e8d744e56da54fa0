#include "devices/partition_scan.h"

#include <algorithm>
#include <memory>

#include "devices/disk_sector.h"
#include "devices/gpt_scan.h"
#include "devices/gpt_table.h"
#include "devices/mbr_entry.h"
#include "devices/mbr_scan.h"
#include "devices/ntfs_boot_check.h"
#include "devices/partition_listing.h"
#include "platform/file_device.h"

namespace velmora {

namespace {

bool HasProtectiveEntry(const PartitionTable& table) {
  return std::any_of(table.begin(), table.end(), [](const MbrEntry& entry) {
    return entry.type == mbr_layout::partition_type::kGptProtective;
  });
}

// A volume that fills the disk: a "superfloppy" stick or a volume image.
void ListWholeDiskVolume(RawDevice& disk, PartitionListing& listing) {
  DRIVEPACKET packet;
  packet.StartSector = 0;
  packet.SectorCount = SectorCountOf(disk);
  listing.AddDataPartition(packet, true);
}

void ScanPartitionTables(RawDevice& disk, const SectorBuffer& sectorZero, PartitionListing& listing) {
  const PartitionTable table = *ParsePartitionTable(sectorZero);
  if (HasProtectiveEntry(table)) {
    if (const auto entries = ReadGptEntries(disk)) {
      ScanGptDisk(*entries, listing);
      return;
    }
  }
  ScanMbrDisk(disk, table, listing);
}

}  // namespace

std::vector<DRIVEPACKET> ScanPartitions(RawDevice& disk, const PartitionListed& onListed) {
  PartitionListing listing(disk, onListed);
  SectorBuffer sectorZero;
  if (!ReadSector(disk, 0, sectorZero)) return {};
  if (IsNtfsBootSector(sectorZero)) {
    ListWholeDiskVolume(disk, listing);
  } else {
    ScanPartitionTables(disk, sectorZero, listing);
  }
  return listing.TakeItems();
}

std::vector<DRIVEPACKET> ScanPartitions(const std::string& diskPath, const PartitionListed& onListed) {
  std::unique_ptr<FileDevice> disk;
  if (FileDevice::Open(diskPath, disk) != ERROR_SUCCESS) return {};
  return ScanPartitions(*disk, onListed);
}

}  // namespace velmora

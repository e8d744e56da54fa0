/*
 * Decides how a disk is laid out from its sector 0. It then feeds every data partition it finds
 * into one PartitionListing, whose three lists the scan moves into the result. Sector 0 is read in
 * the disk's detected logical sector size. When that read fails, only the GUID partition table is
 * tried. When sector 0 is itself an NTFS or BitLocker boot sector, the whole disk is one volume.
 * Otherwise the MBR entries choose between the GPT scan and the MBR scan. The path overload only
 * opens the device and hands it on.
 */
#include "devices/partition_scan.h"

#include <algorithm>
#include <memory>

#include "devices/bitlocker_boot_check.h"
#include "devices/disk_sector.h"
#include "devices/gpt_scan.h"
#include "devices/gpt_table.h"
#include "devices/mbr_entry.h"
#include "devices/mbr_scan.h"
#include "ntfs/boot_sector.h"
#include "platform/file_device.h"

namespace velmora {

namespace {

bool HasProtectiveEntry(const PartitionTable& table) {
  return std::any_of(table.begin(), table.end(), [](const MbrEntry& entry) {
    return entry.type == mbr_layout::partition_type::kGptProtective;
  });
}

bool HasNoEntry(const PartitionTable& table) {
  return std::all_of(table.begin(), table.end(), [](const MbrEntry& entry) { return entry.IsEmpty(); });
}

// A volume that fills the disk: a "superfloppy" stick (encrypted whole with
// BitLocker To Go, perhaps) or a volume image.
void ListWholeDiskVolume(const DiskSectors& disk, PartitionListing& listing) {
  DRIVEPACKET packet;
  packet.StartSector = 0;
  // The count is in the disk's own sectors, as AddDataPartition expects; the listing converts it
  // to 512-byte units itself.
  packet.SectorCount = disk.Count();
  // mayHoldNtfs is true so that the listing looks at the boot sector at sector 0 and titles the
  // volume by what it finds there.
  listing.AddDataPartition(packet, true);
}

bool ScanGptIfIntact(const DiskSectors& disk, PartitionListing& listing) {
  const auto entries = ReadGptEntries(disk);
  if (entries) ScanGptDisk(*entries, listing);
  // True only when a GUID partition table was read, which lets a caller fall back to the MBR
  // entries.
  return entries.has_value();
}

void ScanPartitionTables(const DiskSectors& disk, const SectorBuffer& sectorZero, PartitionListing& listing) {
  const PartitionTable table = *ParsePartitionTable(sectorZero);
  // A wiped protective MBR leaves the GUID partition table behind it intact.
  if ((HasProtectiveEntry(table) || HasNoEntry(table)) && ScanGptIfIntact(disk, listing)) return;
  // Also reached when a protective or empty MBR led to a GPT that neither copy could give, so the
  // MBR entries are scanned then too.
  ScanMbrDisk(disk, table, listing);
}

}  // namespace

PartitionScan ScanPartitions(RawDevice& disk, const PartitionListed& onListed) {
  PartitionScan scan;
  scan.sectorSize = DetectSectorSize(disk);
  const DiskSectors sectors(disk, scan.sectorSize);
  PartitionListing listing(sectors, onListed);
  SectorBuffer sectorZero;
  scan.code = sectors.Read(0, sectorZero);
  if (scan.code != ERROR_SUCCESS) {
    // With sector 0 unreadable there is no MBR to go by, but a copy of the GPT may still be found;
    // scan.code keeps the read error either way.
    ScanGptIfIntact(sectors, listing);
  } else if (IsNtfsBootSector(sectorZero) || IsBitLockerBootSector(sectorZero)) {
    ListWholeDiskVolume(sectors, listing);
  } else {
    ScanPartitionTables(sectors, sectorZero, listing);
  }
  // Moved out only after every path has finished adding to the listing.
  scan.items = listing.TakeItems();
  scan.unreadable = listing.TakeUnreadable();
  scan.unlisted = listing.TakeUnlisted();
  return scan;
}

PartitionScan ScanPartitions(const std::string& diskPath, const PartitionListed& onListed) {
  std::unique_ptr<FileDevice> disk;
  PartitionScan scan;
  scan.code = FileDevice::Open(diskPath, disk);
  // A failed open returns its code with empty lists and sectorSize left at its default.
  if (scan.code != ERROR_SUCCESS) return scan;
  return ScanPartitions(*disk, onListed);
}

}  // namespace velmora

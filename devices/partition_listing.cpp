#include "devices/partition_listing.h"

#include <string>
#include <utility>

#include "devices/disk_sector.h"
#include "devices/ntfs_boot_check.h"

namespace velmora {

PartitionListing::PartitionListing(RawDevice& disk, PartitionListed onListed)
    : disk_(disk), onListed_(std::move(onListed)) {}

bool PartitionListing::AddDataPartition(DRIVEPACKET packet, bool mayHoldNtfs) {
  packet.DriveNumber = nextDriveNumber_++;
  if (!mayHoldNtfs) return true;
  SectorBuffer bootSector;
  if (!ReadSector(disk_, packet.StartSector, bootSector)) return false;
  if (!IsNtfsBootSector(bootSector)) return true;
  packet.Title = "NTFS Drive " + std::to_string(packet.DriveNumber);
  items_.push_back(std::move(packet));
  if (onListed_) onListed_(items_.back());
  return true;
}

}  // namespace velmora

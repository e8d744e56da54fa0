#include "devices/partition_listing.h"

#include <algorithm>
#include <string>
#include <utility>

#include "devices/bitlocker_boot_check.h"
#include "ntfs/boot_sector.h"
#include "platform/byte_reader.h"

namespace velmora {

namespace {

bool IsBlank(const SectorBuffer& sector) {
  return std::all_of(sector.begin(), sector.end(), [](std::byte b) { return b == std::byte{0}; });
}

}  // namespace

PartitionListing::PartitionListing(const DiskSectors& disk, PartitionListed onListed)
    : disk_(disk), onListed_(std::move(onListed)) {}

PartitionListing::Held PartitionListing::VolumeHeld(const DRIVEPACKET& packet, ResultCode& code) const {
  SectorBuffer bootSector;
  code = disk_.Read(packet.StartSector, bootSector);
  if (code == ERROR_SUCCESS && IsNtfsBootSector(bootSector)) return Held::kNtfs;
  if (code == ERROR_SUCCESS && IsBitLockerBootSector(bootSector)) return Held::kBitLocker;
  // Another file system's boot sector stands: its partition is not NTFS.
  if (code == ERROR_SUCCESS && !IsBlank(bootSector)) return Held::kNothingListed;
  // The backup boot sector lies in the partition's last sector.
  std::uint64_t end = 0;
  if (packet.SectorCount < 2 || !CheckedAdd(packet.StartSector, packet.SectorCount - 1, end)) {
    return Held::kNothingListed;
  }
  SectorBuffer backup;
  return disk_.Read(end, backup) == ERROR_SUCCESS && IsNtfsBootSector(backup) ? Held::kNtfs : Held::kNothingListed;
}

void PartitionListing::AddDataPartition(DRIVEPACKET packet, bool mayHoldNtfs) {
  packet.DriveNumber = nextDriveNumber_++;
  if (!mayHoldNtfs) {
    // A lost-volume search still finds NTFS there (a hidden or recovery
    // partition): it is in a partition table all the same.
    if (ToListedUnits(packet)) unlisted_.push_back(std::move(packet));
    return;
  }
  ResultCode code = ERROR_SUCCESS;
  if (const Held held = VolumeHeld(packet, code); held != Held::kNothingListed) {
    List(std::move(packet), held);
  } else if (code != ERROR_SUCCESS) {
    std::uint64_t start = 0;
    disk_.ToUnits(packet.StartSector, start);
    unreadable_.push_back({packet.DriveNumber, start, code});
  }
}

bool PartitionListing::ToListedUnits(DRIVEPACKET& packet) const {
  // A place that 512-byte units cannot count is on no disk: damage.
  if (!disk_.ToUnits(packet.StartSector, packet.StartSector) || !disk_.ToUnits(packet.SectorCount, packet.SectorCount)) {
    return false;
  }
  packet.Title = "NTFS Drive " + std::to_string(packet.DriveNumber);
  return true;
}

void PartitionListing::List(DRIVEPACKET packet, Held held) {
  if (!ToListedUnits(packet)) return;
  packet.BitLocker = held == Held::kBitLocker;
  if (packet.BitLocker) packet.Title = "BitLocker Drive " + std::to_string(packet.DriveNumber);
  items_.push_back(std::move(packet));
  if (onListed_) onListed_(items_.back());
}

}  // namespace velmora

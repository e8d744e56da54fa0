#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "devices/disk_sector.h"
#include "devices/drive_packet.h"

namespace velmora {

// A data partition that may hold NTFS but could not be looked into: its
// first sector could not be read, and no backup boot sector stood in for it.
struct UnreadablePartition {
  std::uint32_t driveNumber = 0;
  std::uint64_t startSector = 0;  // 512-byte units, as DRIVEPACKET
  ResultCode code = ERROR_SUCCESS;
};

// The items of one partition scan. Every data partition the scan meets takes
// the next drive number; those that hold an NTFS volume are listed, titled
// "NTFS Drive <number>", and so are those that BitLocker encrypted, titled
// "BitLocker Drive <number>"; each is reported as it comes.
class PartitionListing {
 public:
  PartitionListing(const DiskSectors& disk, PartitionListed onListed);

  // Numbers a data partition whose start and length `packet` gives in the
  // disk's own sectors, and when `mayHoldNtfs` looks at its boot sector to
  // decide whether to list it. It is listed when its first sector is an NTFS
  // or a BitLocker boot sector, or when that sector cannot be read or is
  // blank (wiped) and the backup boot sector in the partition's last sector
  // is an NTFS one. A listed
  // item counts in 512-byte units. A partition that cannot be looked into is
  // noted, and the scan goes on.
  void AddDataPartition(DRIVEPACKET packet, bool mayHoldNtfs);

  std::vector<DRIVEPACKET> TakeItems() { return std::move(items_); }
  std::vector<UnreadablePartition> TakeUnreadable() { return std::move(unreadable_); }
  // The data partitions of types not looked into, numbered and counted as
  // the items are.
  std::vector<DRIVEPACKET> TakeUnlisted() { return std::move(unlisted_); }

 private:
  enum class Held { kNothingListed, kNtfs, kBitLocker };
  // What the partition holds by its boot sector or its backup; `code` tells
  // why the first sector could not be read.
  Held VolumeHeld(const DRIVEPACKET& packet, ResultCode& code) const;
  void List(DRIVEPACKET packet, Held held);
  // Counts the packet in 512-byte units and gives it its title; false when
  // those units cannot count it.
  bool ToListedUnits(DRIVEPACKET& packet) const;

  const DiskSectors& disk_;
  PartitionListed onListed_;
  std::vector<DRIVEPACKET> items_;
  std::vector<UnreadablePartition> unreadable_;
  std::vector<DRIVEPACKET> unlisted_;
  std::uint32_t nextDriveNumber_ = 0;
};

}  // namespace velmora

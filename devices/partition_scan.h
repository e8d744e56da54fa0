#pragma once
#include <string>
#include <vector>

#include "devices/drive_packet.h"
#include "devices/partition_listing.h"
#include "platform/raw_device.h"

namespace velmora {

// What a partition scan found on a disk.
struct PartitionScan {
  // The NTFS volumes and BitLocker-encrypted partitions, in the order found;
  // start and length in 512-byte units.
  std::vector<DRIVEPACKET> items;
  // ERROR_SUCCESS, or why the disk (or its sector 0) could not be read; the
  // items then are those that a copy of a GUID partition table still gave.
  ResultCode code = ERROR_SUCCESS;
  // Partitions that may hold NTFS but could not be looked into.
  std::vector<UnreadablePartition> unreadable;
  // The other data partitions, whose type says they hold no (visible) NTFS
  // volume, numbered and counted as the items.
  std::vector<DRIVEPACKET> unlisted;
  // The disk's logical sector size, which its tables count in.
  std::uint32_t sectorSize = 512;
};

// Lists the NTFS volumes on a disk (a whole disk device or a disk image), in
// the order found, reading its tables in its logical sectors
// (DetectSectorSize):
// - a disk whose sector 0 is itself an NTFS boot sector (no partition
//   table) gives one item, "NTFS Drive 0", starting at sector 0; a
//   BitLocker boot sector there gives "BitLocker Drive 0";
// - a protective MBR (an entry of type 0xEE), or a sector 0 without any
//   entry, leads to the GUID partition table; when neither of its copies is
//   intact the MBR entries are used;
// - otherwise the MBR and its chain of extended boot records are read;
// - an unreadable sector 0 is a read error, but the GUID partition table
//   is still tried.
// A partition is listed when it holds an NTFS or a BitLocker boot sector (PartitionListing);
// one whose first sector cannot be read is noted and the scan goes on.
// `onListed`, when given, is told of each item as it is listed.
PartitionScan ScanPartitions(RawDevice& disk, const PartitionListed& onListed = {});

// The same on the device or image file at `diskPath`, opened read-only. A
// path that cannot be opened gives no items and the code that says why.
PartitionScan ScanPartitions(const std::string& diskPath, const PartitionListed& onListed = {});

}  // namespace velmora

#pragma once
#include <string>
#include <vector>

#include "devices/drive_packet.h"
#include "platform/raw_device.h"

namespace velmora {

// Lists the NTFS volumes on a disk (a whole disk device or a disk image), in
// the order found:
// - a disk whose sector 0 is itself an NTFS boot sector (no partition
//   table) gives one item, "NTFS Drive 0", starting at sector 0;
// - a protective MBR (an entry of type 0xEE) leads to the GUID partition
//   table; when neither of its copies is intact the MBR entries are used;
// - otherwise the MBR and its chain of extended boot records are read.
// A partition is listed only when its first sector is an NTFS boot sector.
// A read that fails ends the scan quietly, keeping the items found so far.
// `onListed`, when given, is told of each item as it is listed.
std::vector<DRIVEPACKET> ScanPartitions(RawDevice& disk, const PartitionListed& onListed = {});

// The same on the device or image file at `diskPath`, opened read-only. A
// path that cannot be opened gives no items.
std::vector<DRIVEPACKET> ScanPartitions(const std::string& diskPath, const PartitionListed& onListed = {});

}  // namespace velmora

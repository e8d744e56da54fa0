#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "devices/drive_packet.h"
#include "platform/raw_device.h"

namespace velmora {

// The items of one partition scan. Every data partition the scan meets takes
// the next drive number; those whose first sector is an NTFS boot sector are
// listed, titled "NTFS Drive <number>", and reported as they come.
class PartitionListing {
 public:
  PartitionListing(RawDevice& disk, PartitionListed onListed);

  // Numbers a data partition, and when `mayHoldNtfs` reads its first sector
  // to decide whether to list it. False when that sector could not be read:
  // the scan ends there, keeping what it has listed.
  bool AddDataPartition(DRIVEPACKET packet, bool mayHoldNtfs);

  std::vector<DRIVEPACKET> TakeItems() { return std::move(items_); }

 private:
  RawDevice& disk_;
  PartitionListed onListed_;
  std::vector<DRIVEPACKET> items_;
  std::uint32_t nextDriveNumber_ = 0;
};

}  // namespace velmora

#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

// One partition found on a disk and listed for the user to choose. The
// volume scan reads StartSector; the rest is kept for display.
struct DRIVEPACKET {
  static constexpr std::uint16_t kKindOther = 1;
  static constexpr std::uint16_t kKindExtended = 2;

  // Start CHS from an MBR or EBR entry as stored (zero for a GPT partition or
  // a disk without a partition table): cylinder bits 0-7, head, and the
  // sector byte with cylinder bits 8-9 in its bits 6-7.
  std::uint16_t ChsCylinder = 0;
  std::uint16_t ChsHead = 0;
  std::uint16_t ChsSector = 0;
  // Length in 512-byte sectors.
  std::uint64_t SectorCount = 0;
  std::uint16_t EntryKind = kKindOther;
  // Absolute number of the partition's first 512-byte sector on the disk.
  std::uint64_t StartSector = 0;
  // "NTFS Drive 3": the kind name and DriveNumber.
  std::string Title;
  // The partition is BitLocker-encrypted ("BitLocker Drive 3"): its volume
  // is read decrypted, through the device the system shows once unlocked.
  bool BitLocker = false;
  // Numbers the disk's data partitions from 0 in the order the scan meets
  // them, whether or not they are listed; a command line picks an item by it.
  std::uint32_t DriveNumber = 0;
};

// Told of each item as soon as the scan lists it, so a window can show the
// list growing.
using PartitionListed = std::function<void(const DRIVEPACKET&)>;

}  // namespace velmora

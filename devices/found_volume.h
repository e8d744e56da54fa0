#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// An NTFS volume that a search of a whole disk found by its boot sector or
// by its backup boot sector, and whose MFT checked out.
struct FoundVolume {
  // First 512-byte sector on the disk, as DRIVEPACKET's StartSector.
  std::uint64_t StartSector = 0;
  // Length in 512-byte sectors, the backup boot sector included.
  std::uint64_t SectorCount = 0;
  bool foundByBootSector = false;
  bool foundByBackup = false;
  // From $VOLUME_NAME, UTF-8; empty when the volume has none or it could not be read.
  std::string label;
  // The partition-table entry that points at the volume, if one does.
  std::optional<std::uint32_t> tableDriveNumber;
  // "NTFS Drive 2" for a volume in a table, "Lost NTFS Drive at sector N" otherwise.
  std::string Title;

  bool InPartitionTable() const { return tableDriveNumber.has_value(); }
};

// "Lost NTFS Drive at sector N": the title of a volume no table points at.
std::string LostVolumeTitle(std::uint64_t startSector);

}  // namespace velmora

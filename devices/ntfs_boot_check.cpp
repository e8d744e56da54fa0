/*
 * Recognises an NTFS boot sector by its OEM ID text alone.
 */
#include "devices/ntfs_boot_check.h"

#include "ntfs/layout.h"

namespace velmora {

bool IsNtfsBootSector(ByteSpan sector) {
  return HasAsciiAt(sector, ntfs_layout::boot_sector::kOemId, "NTFS");
}

}  // namespace velmora

#pragma once
#include "platform/byte_reader.h"

namespace velmora {

// True when the sector is an NTFS boot sector by its OEM name: "NTFS" at
// bytes 3-6. That is what tells NTFS from exFAT and HPFS, which share
// partition type 0x07, and a whole-disk volume from a partition table.
bool IsNtfsBootSector(ByteSpan sector);

}  // namespace velmora

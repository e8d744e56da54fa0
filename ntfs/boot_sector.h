#pragma once
#include <cstdint>

#include "platform/byte_reader.h"
#include "platform/result_code.h"

namespace velmora {

struct BootSector {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t clusterSize = 0;
  std::uint32_t recordSize = 0;
  std::uint64_t mftCluster = 0;
  std::uint64_t mftMirrorCluster = 0;  // $MFTMirr: a copy of the MFT's first records
  std::uint64_t totalSectors = 0;  // in units of bytesPerSector
  std::uint64_t clusterCount = 0;
};

// True when the sector is an NTFS boot sector by its OEM name: "NTFS" at
// bytes 3-6. That is what tells NTFS from exFAT and HPFS, which share
// partition type 0x07, and a whole-disk volume from a partition table.
bool IsNtfsBootSector(ByteSpan sector);

// Reads an NTFS boot sector: ERROR_INVALID_DRIVE when bytes 3-6 are not
// "NTFS", ERROR_INVALID_PARAMETER when its geometry cannot be a volume's
// (sector size not a power of two from 256 to 4096, clusters over 2 MiB,
// records not a multiple of 512 bytes up to 64 KiB).
ResultCode ParseBootSector(ByteSpan sector, BootSector& boot);

}  // namespace velmora

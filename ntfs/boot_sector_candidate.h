#pragma once
#include <cstdint>
#include <optional>

#include "ntfs/boot_sector.h"
#include "platform/byte_reader.h"

namespace velmora {

// An NTFS boot sector met while searching a disk, primary or backup, whose
// fields could describe a volume.
struct BootSectorCandidate {
  BootSector boot;
  std::uint64_t mftMirrorCluster = 0;

  // Bytes of the volume before its backup boot sector: the total-sectors
  // field, which leaves the backup out.
  std::uint64_t CountedBytes() const { return boot.totalSectors * boot.bytesPerSector; }
  // Whether two boot sectors describe the same volume, as a primary and its
  // backup do.
  bool SameVolumeAs(const BootSectorCandidate& other) const;
};

// True when the sector bears the marks of an NTFS boot sector: "NTFS    " at
// byte 3 and 0x55 0xAA at its end. Cheap enough to ask of every sector.
bool HasNtfsBootMarks(ByteSpan sector);

// The boot sector's fields when it bears the marks and they are sane: sector
// size a power of two from 256 to 4096, cluster size a power of two, record
// size valid, a volume of at least one cluster, and the MFT and its mirror
// inside it.
std::optional<BootSectorCandidate> ReadBootSectorCandidate(ByteSpan sector);

}  // namespace velmora

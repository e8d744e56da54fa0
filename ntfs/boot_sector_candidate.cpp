/*
 * Screens sectors for NTFS boot sectors during a search. The cheap mark check comes first, then
 * the full parse. Last come checks that the volume has clusters and that the MFT and its mirror
 * fall inside it.
 */
#include "ntfs/boot_sector_candidate.h"

#include <bit>

#include "ntfs/layout.h"

namespace velmora {

namespace boot_layout = ntfs_layout::boot_sector;

bool BootSectorCandidate::SameVolumeAs(const BootSectorCandidate& other) const {
  // Only geometry and MFT places are compared, so a primary and its backup match when they agree
  // on these.
  return boot.bytesPerSector == other.boot.bytesPerSector && boot.clusterSize == other.boot.clusterSize &&
         boot.recordSize == other.boot.recordSize && boot.totalSectors == other.boot.totalSectors &&
         boot.mftCluster == other.boot.mftCluster && mftMirrorCluster == other.mftMirrorCluster;
}

bool HasNtfsBootMarks(ByteSpan sector) {
  return HasAsciiAt(sector, boot_layout::kOemId, boot_layout::kOemIdText) &&
         ReadU16(sector, boot_layout::kEndSignature) == boot_layout::kEndSignatureValue;
}

std::optional<BootSectorCandidate> ReadBootSectorCandidate(ByteSpan sector) {
  if (!HasNtfsBootMarks(sector)) return std::nullopt;
  BootSectorCandidate candidate;
  if (ParseBootSector(sector, candidate.boot) != ERROR_SUCCESS) return std::nullopt;
  const BootSector& boot = candidate.boot;
  candidate.mftMirrorCluster = *ReadU64(sector, boot_layout::kMftMirrorCluster);
  std::uint64_t countedBytes = 0;
  // These go beyond ParseBootSector, which accepts a cluster size that is not a power of two and
  // caps rather than rejects an overflowing volume size.
  if (!std::has_single_bit(boot.clusterSize) || boot.totalSectors == 0 ||
      !CheckedMul(boot.totalSectors, boot.bytesPerSector, countedBytes) || boot.clusterCount == 0 ||
      boot.mftCluster >= boot.clusterCount || candidate.mftMirrorCluster >= boot.clusterCount) {
    return std::nullopt;
  }
  return candidate;
}

}  // namespace velmora

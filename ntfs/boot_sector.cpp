/*
 * Decodes an NTFS boot sector's geometry into a BootSector and rejects values no volume could
 * have. The sector size, cluster encoding and record encoding are decoded first, then checked
 * together. The fields are written to `boot` only after the checks pass, so a rejected sector
 * leaves it unchanged.
 */
#include "ntfs/boot_sector.h"

#include <bit>

#include "ntfs/layout.h"

namespace velmora {

namespace boot_layout = ntfs_layout::boot_sector;

namespace {

constexpr std::uint64_t kMaxClusterSize = 2U << 20;
constexpr std::uint64_t kMaxRecordSize = 64U << 10;
constexpr std::uint64_t kRecordGranule = 512;

// Sectors per cluster: the plain count, or from 0x81 on 2^(256 - value),
// the form that volumes with clusters over 64 KiB use.
std::uint64_t SectorsPerCluster(std::uint8_t value) {
  if (value <= 0x80) return value;
  const unsigned shift = 256U - value;
  // For example, 0xF4 gives shift 12, that is 4096 sectors per cluster; a shift of 32 or more
  // yields 0, which ParseBootSector rejects as cluster size 0.
  return shift < 32 ? std::uint64_t{1} << shift : 0;
}

// Record size: a negative byte v means 2^-v bytes; a positive one counts clusters.
std::uint64_t RecordSize(std::int8_t value, std::uint64_t clusterSize) {
  if (value > 0) return static_cast<std::uint64_t>(value) * clusterSize;
  const int shift = -static_cast<int>(value);
  // For example, 0xF6 (-10) gives 1024 bytes; a zero byte gives shift 0 and so size 0.
  return shift > 0 && shift < 32 ? std::uint64_t{1} << shift : 0;
}

}  // namespace

bool IsNtfsBootSector(ByteSpan sector) { return HasAsciiAt(sector, boot_layout::kOemId, "NTFS"); }

ResultCode ParseBootSector(ByteSpan sector, BootSector& boot) {
  if (sector.size() < boot_layout::kSize || !IsNtfsBootSector(sector)) return ERROR_INVALID_DRIVE;
  const std::uint32_t bytesPerSector = *ReadU16(sector, boot_layout::kBytesPerSector);
  const std::uint64_t clusterSize =
      SectorsPerCluster(*ReadU8(sector, boot_layout::kSectorsPerCluster)) * bytesPerSector;
  const auto recordByte = static_cast<std::int8_t>(*ReadU8(sector, boot_layout::kClustersPerRecord));
  const std::uint64_t recordSize = RecordSize(recordByte, clusterSize);
  // The recordSize floor of 512 also rejects the 0 that RecordSize returns for an unusable
  // encoding.
  if (bytesPerSector < 256 || bytesPerSector > 4096 || !std::has_single_bit(bytesPerSector) || clusterSize == 0 ||
      clusterSize > kMaxClusterSize || recordSize < kRecordGranule || recordSize > kMaxRecordSize ||
      recordSize % kRecordGranule != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  boot.bytesPerSector = bytesPerSector;
  boot.clusterSize = static_cast<std::uint32_t>(clusterSize);
  boot.recordSize = static_cast<std::uint32_t>(recordSize);
  boot.mftCluster = *ReadU64(sector, boot_layout::kMftCluster);
  boot.mftMirrorCluster = *ReadU64(sector, boot_layout::kMftMirrorCluster);
  boot.totalSectors = *ReadU64(sector, boot_layout::kTotalSectors);
  std::uint64_t totalBytes = 0;
  // When totalSectors times the sector size overflows, the count is capped at the clusters that 64
  // bits of bytes could hold.
  boot.clusterCount = CheckedMul(boot.totalSectors, bytesPerSector, totalBytes) ? totalBytes / clusterSize
                                                                                : UINT64_MAX / clusterSize;
  return ERROR_SUCCESS;
}

}  // namespace velmora

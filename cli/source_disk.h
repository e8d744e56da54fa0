#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "sources/disk_source.h"

namespace velmora::cli {

// The disk behind a source as the user named it: an image file is its own
// disk; a device ("/dev/sdb1") leads to its whole disk ("/dev/sdb"). Nothing,
// with the reason on `err`, when there is none.
std::optional<DiskSource> FindSourceDisk(const std::string& source, std::ostream& err);

// Where the volume numbered `driveNumber` ("NTFS Drive N") starts on the
// disk behind `source`: the disk's path and the volume's first sector.
struct PartitionPlace {
  std::string diskPath;
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;  // 0 when not known
};
std::optional<PartitionPlace> FindPartition(const std::string& source, unsigned driveNumber, std::ostream& err);

}  // namespace velmora::cli

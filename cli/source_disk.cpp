/*
 * Turns the source the user named into the disk to read and, for a numbered volume, into that
 * volume's place on the disk. When either cannot be found, the reason goes to `err`. FindPartition
 * builds on FindSourceDisk and then scans the disk's partition table.
 */
#include "cli/source_disk.h"

#include <sstream>

#include "devices/partition_scan.h"
#include "platform/result_text.h"
#include "platform/source_name.h"

namespace velmora::cli {

std::optional<DiskSource> FindSourceDisk(const std::string& source, std::ostream& err) {
  // Locating a device writes diagnostic lines; on the command line they are
  // diagnostics, kept off the data on standard output.
  std::string physicalDriveName;
  // Shown only when resolving fails; after a success, what was collected here is dropped.
  std::ostringstream diagnostics;
  auto disk = ResolveSource(source, physicalDriveName, diagnostics);
  if (!disk) {
    err << "velmora-cli: " << source << " is neither an image file nor " << SourceDeviceKind() << " this system knows\n"
        << diagnostics.str();
  }
  return disk;
}

std::optional<PartitionPlace> FindPartition(const std::string& source, unsigned driveNumber, std::ostream& err) {
  const auto disk = FindSourceDisk(source, err);
  if (!disk) return std::nullopt;
  const PartitionScan scan = ScanPartitions(disk->diskPath);
  // The first partition with the wanted number wins, even when the scan also reported an error.
  for (const DRIVEPACKET& partition : scan.items) {
    if (partition.DriveNumber == driveNumber) return PartitionPlace{disk->diskPath, partition.StartSector,
                                                                   partition.SectorCount};
  }
  // A read error is reported only when it left no partitions at all; if partitions were listed but
  // none matched, the "no volume titled" message is shown instead.
  if (scan.code != ERROR_SUCCESS && scan.items.empty()) {
    err << "velmora-cli: cannot read the partition table of " << disk->diskPath << ": " << DescribeResult(scan.code)
        << '\n';
    return std::nullopt;
  }
  err << "velmora-cli: " << disk->diskPath << " has no NTFS volume titled \"NTFS Drive " << driveNumber
      << "\" (see velmora-cli partitions " << source << ")\n";
  return std::nullopt;
}

}  // namespace velmora::cli

#include "cli/device_commands.h"

#include "cli/row_output.h"
#include "cli/source_disk.h"
#include "devices/drive_list.h"
#include "devices/partition_scan.h"

namespace velmora::cli {

int RunDrives(std::ostream& out, std::ostream& err) {
  const auto drives = ListDrives();
  for (const DriveItem& drive : drives) {
    out << RowOutput::TsvField(drive.name) << '\t' << RowOutput::TsvField(drive.devicePath) << '\t'
        << drive.sizeBytes << '\t' << RowOutput::TsvField(drive.label) << '\n';
  }
  if (drives.empty()) err << "velmora-cli: no drives found\n";
  return kExitOk;
}

int RunPartitions(const CliOptions& options, std::ostream& out, std::ostream& err) {
  const auto disk = FindSourceDisk(options.source, err);
  if (!disk) return kExitSourceFailed;
  const auto partitions = ScanPartitions(disk->diskPath);
  for (const DRIVEPACKET& partition : partitions) {
    out << partition.Title << '\t' << partition.StartSector << '\t' << partition.SectorCount << '\n';
  }
  if (partitions.empty()) {
    err << "velmora-cli: no NTFS volume found on " << disk->diskPath << '\n';
    return kExitSourceFailed;
  }
  return kExitOk;
}

}  // namespace velmora::cli

/*
 * Implements the drives and partitions commands, printing one tab-separated line per drive or
 * volume on `out`, and notes and errors on `err`. RunPartitions either hands --search to the
 * partition search under an InterruptFlag, or scans the partition table of the disk behind SOURCE.
 * ReportPartitions then turns what the scan found, and what it could not read, into output and an
 * exit status.
 */
#include "cli/device_commands.h"

#include "cli/interrupt_flag.h"
#include "cli/partition_search_command.h"
#include "cli/row_output.h"
#include "cli/source_disk.h"
#include "devices/drive_list.h"
#include "devices/partition_scan.h"
#include "platform/result_text.h"
#include "sources/bitlocker_note.h"

namespace velmora::cli {

int RunDrives(std::ostream& out, std::ostream& err) {
  const auto drives = ListDrives();
  for (const DriveItem& drive : drives) {
    out << RowOutput::TsvField(drive.name) << '\t' << RowOutput::TsvField(drive.devicePath) << '\t'
        << drive.sizeBytes << '\t' << RowOutput::TsvField(drive.label) << '\n';
  }
  // An empty drive list is reported, but the status is still 0.
  if (drives.empty()) err << "velmora-cli: no drives found\n";
  return kExitOk;
}

int RunPartitions(const CliOptions& options, std::ostream& out, std::ostream& err) {
  if (options.search) {
    // The flag lives only for the search, so Ctrl-C stops the search and the previous signal
    // handling comes back after it.
    const InterruptFlag interrupt;
    return RunPartitionSearch(options, interrupt.Flag(), out, err);
  }
  const auto disk = FindSourceDisk(options.source, err);
  if (!disk) return kExitSourceFailed;
  return ReportPartitions(ScanPartitions(disk->diskPath), disk->diskPath, out, err);
}

int ReportPartitions(const PartitionScan& scan, const std::string& diskPath, std::ostream& out, std::ostream& err) {
  // All volume lines go out on `out` before any BitLocker or unreadable-partition note is written
  // to `err`.
  for (const DRIVEPACKET& partition : scan.items) {
    out << partition.Title << '\t' << partition.StartSector << '\t' << partition.SectorCount << '\n';
  }
  for (const DRIVEPACKET& partition : scan.items) {
    if (partition.BitLocker) err << "velmora-cli: " << BitLockerPartitionNote(diskPath, partition) << '\n';
  }
  for (const UnreadablePartition& partition : scan.unreadable) {
    err << "velmora-cli: the boot sector of partition " << partition.driveNumber << " (at sector "
        << partition.startSector << ") cannot be read: " << DescribeResult(partition.code) << '\n';
  }
  // A scan error that still left volumes means sector 0 failed but a copy of the GUID partition
  // table gave them; that is only a warning, and the status stays 0.
  if (scan.code != ERROR_SUCCESS) {
    if (scan.items.empty()) {
      err << "velmora-cli: cannot read the partition table of " << diskPath << ": " << DescribeResult(scan.code)
          << '\n';
      // A disk that ends before its first sector holds nothing to search.
      if (scan.code != ERROR_HANDLE_EOF) {
        err << "The volumes behind it may still be found with: velmora-cli partitions " << diskPath << " --search\n";
      }
      return kExitSourceFailed;
    }
    err << "velmora-cli: sector 0 of " << diskPath << " cannot be read (" << DescribeResult(scan.code)
        << "); the volumes above were found through a copy of its GUID partition table\n";
  }
  // A readable table with no NTFS volume on it fails too, with status 3.
  if (scan.items.empty()) {
    err << "velmora-cli: no NTFS volume found on " << diskPath << '\n';
    return kExitSourceFailed;
  }
  return kExitOk;
}

}  // namespace velmora::cli

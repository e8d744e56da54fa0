#pragma once
#include <ostream>
#include <string>

#include "cli/cli_options.h"
#include "devices/partition_scan.h"

namespace velmora::cli {

// velmora-cli drives: the drives that can hold a volume, one per line:
// name, device path, size in bytes and label, separated by tabs.
int RunDrives(std::ostream& out, std::ostream& err);

// velmora-cli partitions SOURCE: the NTFS volumes on the disk behind SOURCE,
// one per line: title, start sector and sector count, separated by tabs.
// With --search, the whole disk is searched for volumes instead (see
// RunPartitionSearch), and Ctrl-C stops the search.
int RunPartitions(const CliOptions& options, std::ostream& out, std::ostream& err);
// Prints what the partition scan of the disk at `diskPath` found, and what
// it could not read, and gives the exit status.
int ReportPartitions(const PartitionScan& scan, const std::string& diskPath, std::ostream& out, std::ostream& err);

}  // namespace velmora::cli

#pragma once
#include <ostream>

#include "cli/cli_options.h"

namespace velmora::cli {

// velmora-cli drives: the drives that can hold a volume, one per line:
// name, device path, size in bytes and label, separated by tabs.
int RunDrives(std::ostream& out, std::ostream& err);

// velmora-cli partitions SOURCE: the NTFS volumes on the disk behind SOURCE,
// one per line: title, start sector and sector count, separated by tabs.
// With --search, the whole disk is searched for volumes instead (see
// RunPartitionSearch), and Ctrl-C stops the search.
int RunPartitions(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace velmora::cli

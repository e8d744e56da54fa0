#pragma once
#include <memory>
#include <ostream>

#include "cli/cli_options.h"
#include "cli/progress_line.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "search/row_store.h"
#include "search/volume_scan.h"

namespace velmora::cli {

// The chosen volume of a command, opened read-only and scanned.
struct VolumeSession {
  std::unique_ptr<FileDevice> device;
  CNTFSDrive drive;
  RowStore rows;
  ScanOutcome outcome;
};

// Opens the source, mounts the volume that the options choose and scans it,
// showing progress. Errors are explained on `err`; the result is the exit
// status to end with, or kExitOk to go on.
int OpenAndScan(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err);

}  // namespace velmora::cli

#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/progress_line.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "search/deep_scan.h"
#include "search/row_store.h"
#include "search/volume_scan.h"

namespace velmora::cli {

// The chosen volume of a command, opened read-only and scanned.
struct VolumeSession {
  std::unique_ptr<FileDevice> device;
  CNTFSDrive drive;
  RowStore rows;
  ScanOutcome outcome;
  // The deep listing's, when it ran.
  std::optional<DeepScanOutcome> deepOutcome;
  // The copies the mount had to use ("used the backup boot sector").
  std::vector<std::string> backupsUsed;
};

// Opens the source and mounts the volume that the options choose. Errors are
// explained on `err`; the result is the exit status to end with, or kExitOk.
int OpenSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err);

// When `source` (which holds no volume at its start) is a disk with NTFS
// partitions, says so on `err`, naming them and how to choose one; false
// when it is not.
bool ExplainPartitionedDisk(const std::string& source, std::ostream& err);

// Scans the mounted volume into session.rows, showing progress, and says on
// `err` what the scan could not read.
void ScanSession(VolumeSession& session, ProgressLine& progress, std::ostream& err);

// With --deep: reads the volume's free clusters (or all of them) for records
// outside the MFT, adds their rows after the MFT's, showing progress, and
// says on `err` what it found and what it could not read. Ctrl-C stops it.
void DeepScanSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err);

// Whether the session's listing read everything it set out to read.
bool SessionComplete(const VolumeSession& session);
// Whether Ctrl-C stopped the deep listing.
bool DeepScanInterrupted(const VolumeSession& session);

// One line each: the unreadable records, where the MFT was cut, a device
// that stopped answering, or another cause that ended the scan.
void ReportScanDamage(const ScanOutcome& outcome, std::ostream& err);

}  // namespace velmora::cli

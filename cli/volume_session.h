#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/progress_line.h"
#include "ntfs/cluster_bitmap.h"
#include "ntfs/ntfs_drive.h"
#include "platform/file_device.h"
#include "search/listing_run.h"
#include "search/row_reader.h"
#include "search/row_store.h"
#include "sources/volume_source.h"

namespace velmora::cli {

// The chosen volume of a command, opened read-only and listed.
struct VolumeSession {
  std::unique_ptr<FileDevice> device;
  CNTFSDrive drive;
  RowStore rows;
  // How the listing went: the walk, and with --deep the free-space pass.
  ListingOutcome listing;
  // The cluster bitmap, when the listing read it: what the rows'
  // recoverability is measured against, and --owners looks at.
  ClusterBitmap bitmap;
  // The copies the mount had to use ("used the backup boot sector").
  std::vector<std::string> backupsUsed;
  // With --carve, where the source holds no NTFS volume: the stretch of it
  // that is searched by contents instead (the drive then mounts nothing).
  std::optional<SourceStretch> withoutVolume;

  // What reads the rows' files.
  RowReader Reader() {
    return withoutVolume ? RowReader(*device, withoutVolume->offset) : RowReader(drive);
  }
};

// Opens the source and mounts the volume that the options choose; with
// --carve, a source with no NTFS volume there is kept open to be searched
// by contents (session.withoutVolume). Errors are explained on `err`; the
// result is the exit status to end with, or kExitOk.
int OpenSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err);

// When `source` (which holds no volume at its start) is a disk with NTFS
// partitions, says so on `err`, naming them and how to choose one; false
// when it is not.
bool ExplainPartitionedDisk(const std::string& source, std::ostream& err);

// Lists the mounted volume into session.rows as the options ask, showing
// progress, and says on `err` what the listing could not read. With --deep,
// the files in records outside the MFT follow the MFT's, and Ctrl-C stops
// that search.
// The progress line of a listing: the records done (empty before any are),
// the files found so far and the name last seen.
std::string ScanningText(const std::string& recordsDone, std::size_t found, const std::string& name);
void ListVolume(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err);

// One line each: the unreadable records, where the MFT was cut, a device
// that stopped answering, or another cause that ended the scan.
void ReportScanDamage(const ScanOutcome& outcome, std::ostream& err);

}  // namespace velmora::cli

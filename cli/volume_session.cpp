#include "cli/volume_session.h"

#include "cli/source_disk.h"
#include "devices/partition_scan.h"
#include "platform/result_text.h"
#include "sources/volume_source.h"

namespace velmora::cli {

namespace {
// Shown while the MFT is being loaded, which can take minutes on a big volume.
constexpr const char* kLoadingText = "  Preparing to restore deleted data, it may take several minutes ...";
}  // namespace

int OpenSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  session.drive.SetRunPause(std::chrono::milliseconds(options.runPauseMs));
  std::string path = options.source;
  std::uint64_t startSector = options.startSector;
  if (options.partition) {
    const auto place = FindPartition(options.source, *options.partition, err);
    if (!place) return kExitSourceFailed;
    path = place->diskPath;
    startSector = place->startSector;
  }
  progress.Show(kLoadingText, true);
  const VolumeOpenResult opened = OpenVolume(path, startSector, session.device, session.drive);
  if (!opened.Ok()) {
    progress.Clear();
    if (!options.partition && !options.startGiven && opened.code == ERROR_INVALID_DRIVE) {
      if (ExplainPartitionedDisk(path, err)) return kExitSourceFailed;
    }
    err << "velmora-cli: " << opened.Explain(path) << '\n';
    return kExitSourceFailed;
  }
  return kExitOk;
}

bool ExplainPartitionedDisk(const std::string& source, std::ostream& err) {
  const auto partitions = ScanPartitions(source);
  if (partitions.empty()) return false;
  err << "velmora-cli: " << source << " is a partitioned disk, not one volume. It holds";
  for (std::size_t i = 0; i < partitions.size(); ++i) err << (i == 0 ? " " : ", ") << partitions[i].Title;
  err << ". List them with 'velmora-cli partitions " << source << "' and choose one with --partition N.\n";
  return true;
}

void ScanSession(VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  ScanCallbacks callbacks;
  callbacks.onProgressText = [&progress, &session](const std::string& name) {
    progress.Show("Scanning: " + std::to_string(session.rows.Size()) + " deleted files found  " + name);
  };
  VolumeScan scan(session.drive, session.rows);
  session.outcome = scan.Run(callbacks);
  progress.Clear();
  if (session.outcome.code != ERROR_SUCCESS) {
    err << "velmora-cli: the scan stopped early: " << DescribeResult(session.outcome.code) << '\n';
  }
}

}  // namespace velmora::cli

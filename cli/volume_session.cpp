#include "cli/volume_session.h"

#include "cli/source_disk.h"
#include "devices/partition_scan.h"
#include "platform/result_text.h"
#include "search/scan_texts.h"
#include "sources/volume_source.h"

namespace velmora::cli {

namespace {
// Shown while the volume is being opened.
constexpr const char* kLoadingText = "  Preparing to restore deleted data, it may take several minutes ...";
}  // namespace

int OpenSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  session.drive.SetRunPause(std::chrono::milliseconds(options.runPauseMs));
  std::string path = options.source;
  std::uint64_t startSector = options.startSector;
  std::optional<std::uint64_t> sectorCount;
  if (options.partition) {
    const auto place = FindPartition(options.source, *options.partition, err);
    if (!place) return kExitSourceFailed;
    path = place->diskPath;
    startSector = place->startSector;
    if (place->sectorCount != 0) sectorCount = place->sectorCount;
  }
  progress.Show(kLoadingText, true);
  const VolumeOpenResult opened = OpenVolume(path, startSector, sectorCount, session.device, session.drive);
  if (!opened.Ok()) {
    progress.Clear();
    if (!options.partition && !options.startGiven && opened.code == ERROR_INVALID_DRIVE) {
      if (ExplainPartitionedDisk(path, err)) return kExitSourceFailed;
    }
    err << "velmora-cli: " << opened.Explain(path) << '\n';
    return kExitSourceFailed;
  }
  session.backupsUsed = opened.backupsUsed;
  for (const std::string& backup : opened.backupsUsed) {
    progress.Clear();
    err << "velmora-cli: " << path << ": " << backup << ".\n";
  }
  return kExitOk;
}

bool ExplainPartitionedDisk(const std::string& source, std::ostream& err) {
  const auto partitions = ScanPartitions(source).items;
  if (partitions.empty()) return false;
  err << "velmora-cli: " << source << " is a partitioned disk, not one volume. It holds";
  for (std::size_t i = 0; i < partitions.size(); ++i) err << (i == 0 ? " " : ", ") << partitions[i].Title;
  err << ". List them with 'velmora-cli partitions " << source << "' and choose one with --partition N.\n";
  return true;
}

void ScanSession(VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  std::string name;
  std::string done;
  const auto show = [&] {
    progress.Show("Scanning: " + done + ", " + std::to_string(session.rows.Size()) + " deleted files found  " + name);
  };
  ScanCallbacks callbacks;
  callbacks.onProgressText = [&](const std::string& text) {
    name = text;
    show();
  };
  callbacks.onRecordsDone = [&](std::uint64_t recordsDone, std::uint64_t total) {
    done = RecordsDoneText(recordsDone, total);
    show();
  };
  VolumeScan scan(session.drive, session.rows);
  session.outcome = scan.Run(callbacks);
  progress.Clear();
  ReportScanDamage(session.outcome, err);
}

void ReportScanDamage(const ScanOutcome& outcome, std::ostream& err) {
  if (!outcome.unreadableRecords.empty()) {
    const std::size_t count = outcome.unreadableRecords.size();
    err << "velmora-cli: " << count << (count == 1 ? " MFT record" : " MFT records") << " unreadable: "
        << RecordRanges(outcome.unreadableRecords) << '\n';
  }
  if (outcome.cutAtRecord) {
    err << "velmora-cli: MFT cut at record " << *outcome.cutAtRecord << " of " << outcome.totalRecords
        << ": the source ends there; the records before it were read.\n";
  }
  if (outcome.deviceGone) {
    err << "velmora-cli: the device stopped answering: " << DescribeResult(outcome.code)
        << "; the files found until then are listed.\n";
  } else if (outcome.code != ERROR_SUCCESS) {
    err << "velmora-cli: the scan stopped early: " << DescribeResult(outcome.code) << '\n';
  }
}

}  // namespace velmora::cli

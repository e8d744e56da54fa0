#include "cli/volume_session.h"

#include "cli/interrupt_flag.h"
#include "cli/source_disk.h"
#include "devices/byte_size_text.h"
#include "devices/partition_scan.h"
#include "ntfs/cluster_bitmap.h"
#include "ntfs/reader_result_text.h"
#include "platform/resilient_read.h"
#include "platform/result_text.h"
#include "platform/source_name.h"
#include "search/scan_texts.h"
#include "sources/volume_source.h"

namespace velmora::cli {

namespace {
// Shown while the volume is being opened.
constexpr const char* kLoadingText = "  Preparing to restore deleted data, it may take several minutes ...";
}  // namespace

int OpenSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  session.drive.SetRunPause(std::chrono::milliseconds(options.runPauseMs));
  session.measureRecoverability = options.recoverability;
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
    err << "velmora-cli: " << SourceNameInMessages(path) << ": " << backup << ".\n";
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
  scan.MeasureRecoverability(session.measureRecoverability);
  if (session.measureRecoverability) {
    const ResultCode code = session.bitmap.Load(session.drive);
    if (code != ERROR_SUCCESS && !IsDeviceGone(code)) {
      err << "velmora-cli: the volume's cluster bitmap cannot be read: " << DescribeReaderResult(code)
          << "; whether the files were overwritten is unknown.\n";
    }
    scan.UseBitmap(&session.bitmap, code);
  }
  session.outcome = scan.Run(callbacks);
  progress.Clear();
  ReportScanDamage(session.outcome, err);
}

void DeepScanSession(const CliOptions& options, VolumeSession& session, ProgressLine& progress, std::ostream& err) {
  if (!options.deep) return;
  // The listing's bitmap when it read one: found rows are measured against it too.
  ClusterBitmap& bitmap = session.bitmap;
  ClusterArea unused = WholeVolume(session.drive);
  if (!options.wholeVolume) {
    if (const ResultCode code = bitmap.IsLoaded() ? ERROR_SUCCESS : bitmap.Load(session.drive); code == ERROR_SUCCESS) {
      unused = FreeClusters(bitmap);
    } else {
      progress.Clear();
      err << "velmora-cli: the volume's cluster bitmap cannot be read (" << DescribeReaderResult(code)
          << "); every cluster is searched instead.\n";
    }
  }
  const InterruptFlag interrupt;
  DeepScanCallbacks callbacks;
  callbacks.abortRequested = &interrupt.Flag();
  callbacks.onBytesDone = [&progress](std::uint64_t done, std::uint64_t total, std::uint64_t files) {
    progress.Show("Searching for older file records: " + FormatByteSize(done) + " of " + FormatByteSize(total) + ", " +
                  std::to_string(files) + " files found");
  };
  DeepScan scan(session.drive, session.rows);
  if (session.measureRecoverability) scan.MeasureAgainst(bitmap);
  session.deepOutcome = scan.Run(DeepScanArea(session.drive, std::move(unused)), callbacks);
  progress.Clear();
  const DeepScanOutcome& deep = *session.deepOutcome;
  if (deep.aborted) {
    err << "velmora-cli: the search for older file records was stopped after " << FormatByteSize(deep.bytesDone)
        << " of " << FormatByteSize(deep.bytesTotal) << ".\n";
  }
  if (deep.deviceGone) {
    err << "velmora-cli: the device stopped answering during the search for older file records: "
        << DescribeResult(deep.code) << '\n';
  }
  if (deep.unreadableBytes != 0) {
    err << "velmora-cli: " << FormatByteSize(deep.unreadableBytes)
        << " could not be read while searching for older file records and were passed over.\n";
  }
}

bool SessionComplete(const VolumeSession& session) {
  const bool deepWhole = !session.deepOutcome || (!session.deepOutcome->aborted && !session.deepOutcome->deviceGone &&
                                                   session.deepOutcome->unreadableBytes == 0);
  return session.outcome.Complete() && deepWhole;
}

bool DeepScanInterrupted(const VolumeSession& session) {
  return session.deepOutcome && session.deepOutcome->aborted;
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
    err << "velmora-cli: the scan stopped early: " << DescribeReaderResult(outcome.code) << '\n';
  }
}

}  // namespace velmora::cli

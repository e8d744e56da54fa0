/*
 * Searches the whole disk behind a source for NTFS volumes and reports what it finds. It writes
 * one tab-separated line per volume on `out`, then a summary and any warnings on `err`, and
 * returns an exit status. RunPartitionSearch resolves and opens the disk, then runs
 * SearchLostVolumes with a progress callback that redraws a ProgressLine. The line is cleared
 * before any volume is printed, so rows never mix with progress text. ReportOutcome reuses
 * LostVolumeSearchProgress to compute the percentage reached when a search stops early.
 */
#include "cli/partition_search_command.h"

#include <memory>

#include "cli/progress_line.h"
#include "cli/row_output.h"
#include "cli/source_disk.h"
#include "devices/byte_size_text.h"
#include "devices/lost_volume_search.h"
#include "platform/file_device.h"
#include "platform/result_text.h"

namespace velmora::cli {

namespace {

// Reports "backup" whenever foundByBootSector is false, without reading foundByBackup.
const char* FoundBy(const FoundVolume& volume) {
  if (volume.foundByBootSector && volume.foundByBackup) return "both";
  return volume.foundByBootSector ? "boot" : "backup";
}

// Only the label is escaped; the title and the numbers are written as they are.
void PrintVolume(const FoundVolume& volume, std::ostream& out) {
  out << volume.Title << '\t' << volume.StartSector << '\t' << volume.SectorCount << '\t'
      << (volume.InPartitionTable() ? "yes" : "no") << '\t' << FoundBy(volume) << '\t'
      << RowOutput::TsvField(volume.label) << '\n';
}

// Called from the search's progress callback on every update; ProgressLine throttles the redraws
// itself.
std::string ProgressText(const LostVolumeSearchProgress& progress) {
  return "Searching for lost volumes: " + std::to_string(progress.Percent()) + "% of " +
         FormatByteSize(progress.bytesTotal) + ", " + std::to_string(progress.volumesFound) + " found";
}

void ReportOutcome(const LostVolumeSearchResult& result, const FileDevice& disk, std::ostream& err) {
  // Counts the volumes that no partition entry points at, which are the ones the closing hint is
  // about.
  std::size_t lost = 0;
  for (const FoundVolume& volume : result.volumes) lost += volume.InPartitionTable() ? 0 : 1;
  if (result.cutShort) {
    // Built from the bytes searched and the disk size, so the stop point gets the same Percent()
    // as the live display had.
    const LostVolumeSearchProgress reached{result.bytesSearched, disk.Size(), result.volumes.size()};
    err << "velmora-cli: the search stopped at " << reached.Percent() << "% ("
        << FormatByteSize(reached.bytesDone) << " of " << FormatByteSize(reached.bytesTotal) << ")";
    // A search cut short with ERROR_SUCCESS was aborted; any other code says why reading stopped.
    if (result.code != ERROR_SUCCESS) err << ": " << DescribeResult(result.code);
    err << "; what it found so far is listed\n";
  }
  if (result.unreadableAreas != 0) {
    err << result.unreadableAreas << " unreadable areas (" << FormatByteSize(result.unreadableBytes)
        << ") were passed over.\n";
  }
  // Only a search over the whole disk can say "no volume found"; an early stop falls through to
  // the count line, which may read "0 NTFS volumes found".
  if (result.volumes.empty() && !result.cutShort) {
    err << "velmora-cli: no NTFS volume found on " << disk.Path() << '\n';
    return;
  }
  err << result.volumes.size() << " NTFS volumes found, " << lost << " of them in no partition table.\n";
  // The hint appears only when there is a lost volume to list by its start sector.
  if (lost != 0) err << "List the files of one with: velmora-cli list " << disk.Path() << " --start SECTOR\n";
}

}  // namespace

int RunPartitionSearch(const CliOptions& options, const std::atomic<bool>& abortRequested, std::ostream& out,
                       std::ostream& err) {
  const auto source = FindSourceDisk(options.source, err);
  if (!source) return kExitSourceFailed;
  std::unique_ptr<FileDevice> disk;
  if (const ResultCode code = FileDevice::Open(source->diskPath, disk); code != ERROR_SUCCESS) {
    err << "velmora-cli: cannot read " << source->diskPath << ": " << DescribeResult(code) << '\n';
    return kExitSourceFailed;
  }
  ProgressLine progress;
  LostVolumeSearchOptions search;
  // --deep selects the deep search; without it the quick one runs.
  search.depth = options.deep ? SearchDepth::kDeep : SearchDepth::kQuick;
  // Points at the caller's flag, which outlives SearchLostVolumes because it is a reference
  // parameter.
  search.abortRequested = &abortRequested;
  search.onProgress = [&progress](const LostVolumeSearchProgress& p) { progress.Show(ProgressText(p)); };
  const LostVolumeSearchResult result = SearchLostVolumes(*disk, search);
  // Clearing comes before printing, so no volume line lands on the end of progress text.
  progress.Clear();
  for (const FoundVolume& volume : result.volumes) PrintVolume(volume, out);
  // Flushed before the summary on `err`, so that when both reach one terminal the rows come first.
  out.flush();
  ReportOutcome(result, *disk, err);
  // Aborted (cut short, success code) is interrupted, cut short by a read error is a partial
  // failure, and a complete search with no volumes means the source failed.
  if (result.cutShort && result.code == ERROR_SUCCESS) return kExitInterrupted;
  if (result.cutShort) return kExitSomeFailed;
  return result.volumes.empty() ? kExitSourceFailed : kExitOk;
}

}  // namespace velmora::cli

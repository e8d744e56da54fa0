/*
 * Runs the lost-volume search on a worker thread and turns its result into the window's texts.
 * Pass calls Search, which opens the requested disk and runs SearchLostVolumes with the progress
 * display's abort flag and a progress callback. Only volumes that no partition entry lists are
 * kept, as file-system items. Pass then clears the progress texts and hands the outcome to the
 * controls. The free functions build the caption, the progress line and the closing status
 * sentence from that outcome.
 */
#include "app/core/jobs/lost_volume_job.h"

#include <memory>

#include "devices/byte_size_text.h"
#include "platform/file_device.h"
#include "platform/result_text.h"
#include "sources/volume_source.h"

namespace velmora {

namespace {

// The noun follows the count: (1, "NTFS") gives "1 NTFS volume", (3, "NTFS") gives "3 NTFS
// volumes".
std::string Volumes(std::size_t count, const char* kind) {
  return std::to_string(count) + " " + kind + (count == 1 ? " volume" : " volumes");
}

// What was found, said at the end of the search.
std::string FoundSentence(const LostVolumeOutcome& outcome) {
  const std::size_t lost = outcome.lost.size();
  // A search that was cut short speaks of what was found until then, and never suggests a deeper
  // search.
  if (outcome.search.cutShort) {
    return lost == 0 ? "No lost NTFS volume was found until then."
                     : Volumes(lost, "lost NTFS") + " found until then, listed in step 2.";
  }
  if (lost == 0) {
    std::string none = "No lost NTFS volume found on " + outcome.diskPath + ".";
    // Only a quick search that found nothing suggests the deep one.
    if (outcome.depth == SearchDepth::kQuick) {
      none += " A search of every sector may find more: choose \"Search for lost volumes\u2026\" again and answer "
              "Yes.";
    }
    return none;
  }
  return Volumes(lost, "lost NTFS") + " found on " + outcome.diskPath + ", listed in step 2.";
}

// The volumes that no partition entry points at, as items of the file-system
// list: a scan reads each from its start, over the length its boot sector
// gives.
std::vector<FileSystemChoice> LostItems(std::vector<FoundVolume> volumes, const std::string& diskPath) {
  std::vector<FileSystemChoice> items;
  for (FoundVolume& volume : volumes) {
    // Volumes that a partition entry already lists are skipped, so step 2 shows only new ones.
    // Title and label are moved out of `volumes`, which is taken by value.
    if (volume.InPartitionTable()) continue;
    FileSystemChoice item;
    item.packet.StartSector = volume.StartSector;
    item.packet.SectorCount = volume.SectorCount;
    item.packet.Title = std::move(volume.Title);
    item.diskPath = diskPath;
    item.label = std::move(volume.label);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

void LostVolumeJob::Pass() {
  const LostVolumeOutcome outcome = Search();
  // Both texts are cleared before the outcome is shown, also when the disk could not be opened.
  state_.Progress.SetText("");
  state_.Progress.SetDetail("");
  controls_.ShowLostVolumes(outcome);
}

LostVolumeOutcome LostVolumeJob::Search() {
  const LostVolumeRequest& request = state_.LostVolumeSearch;
  LostVolumeOutcome outcome;
  outcome.diskPath = request.diskPath;
  outcome.depth = request.depth;
  std::unique_ptr<FileDevice> disk;
  if (const ResultCode code = FileDevice::Open(request.diskPath, disk); code != ERROR_SUCCESS) {
    VolumeOpenResult failed;
    failed.code = code;
    // The outcome then holds only the problem; the search result stays at its defaults.
    outcome.problem = failed.Explain(request.diskPath, Audience::kWindow);
    return outcome;
  }
  outcome.diskBytes = disk->Size();
  state_.Progress.SetText(LostVolumeSearchCaption(request.depth));
  LostVolumeSearchOptions options;
  options.depth = request.depth;
  options.partitions = request.partitions;
  // The flag is passed by address, so a later Abort can still be seen by the running search.
  options.abortRequested = &state_.Progress.AbortFlag();
  // The callback captures this and writes the progress detail while SearchLostVolumes runs.
  options.onProgress = [this](const LostVolumeSearchProgress& progress) {
    state_.Progress.SetDetail(LostVolumeProgressText(progress));
  };
  outcome.search = SearchLostVolumes(*disk, options);
  // The found volumes move into `lost` and the emptied vector is cleared, so each volume is held
  // once, in `lost` only.
  outcome.lost = LostItems(std::move(outcome.search.volumes), request.diskPath);
  outcome.search.volumes.clear();
  return outcome;
}

std::string LostVolumeSearchCaption(SearchDepth depth) {
  return depth == SearchDepth::kDeep ? "Searching every sector of the disk for lost NTFS volumes ..."
                                     : "Searching the disk for lost NTFS volumes ...";
}

std::string LostVolumeProgressText(const LostVolumeSearchProgress& progress) {
  return FormatByteSize(progress.bytesDone) + " of " + FormatByteSize(progress.bytesTotal) + " searched (" +
         std::to_string(progress.Percent()) + "%), " + Volumes(progress.volumesFound, "NTFS") + " found";
}

std::string LostVolumeOutcomeText(const LostVolumeOutcome& outcome) {
  if (!outcome.problem.empty()) return outcome.problem;
  const LostVolumeSearchResult& search = outcome.search;
  std::string text;
  if (search.cutShort) {
    // A progress record is built only to reuse its Percent on the bytes reached; its third field
    // is left 0 because only the bytes are used here.
    const LostVolumeSearchProgress reached{search.bytesSearched, outcome.diskBytes, 0};
    // A search cut short with ERROR_SUCCESS was aborted by the user; any other code says why the
    // disk stopped it.
    text = search.code == ERROR_SUCCESS ? "Search for lost volumes aborted"
                                        : "The search for lost volumes stopped (" + DescribeResult(search.code) + ")";
    text += " at " + std::to_string(reached.Percent()) + "% (" + FormatByteSize(reached.bytesDone) + " of " +
            FormatByteSize(reached.bytesTotal) + "). ";
  }
  text += FoundSentence(outcome);
  // Unreadable areas are reported whether or not the search finished.
  if (search.unreadableAreas != 0) {
    text += " " + std::to_string(search.unreadableAreas) + " unreadable areas (" +
            FormatByteSize(search.unreadableBytes) + ") were passed over.";
  }
  return text;
}

}  // namespace velmora

/*
 * Runs one scan of a chosen volume on a worker: it clears and disables the result list, opens the
 * volume, walks the MFT with VolumeScan and can then search the free space with DeepScan. Rows
 * accumulate in found_, and handedOver_ marks how many have already been copied into the window's
 * master list, in batches timed by pacing_. Once the window refuses a change, windowGone_ stops
 * further handovers and asks the scan to abort. When the walk ends, Run filters the result list by
 * the search text, shows the status texts from DescribeScanEnd and enables the list again.
 */
#include "app/core/scan_job.h"

#include "app/core/result_fill.h"
#include "app/core/scan_report.h"
#include "ntfs/cluster_bitmap.h"
#include "search/deep_scan.h"
#include "search/scan_texts.h"
#include "sources/volume_source.h"

namespace velmora {

namespace {

// The progress display's text while the free space is searched.
constexpr const char* kFreeSpaceText = "Searching the free space for older file records ...";

// The endings after which the result list shows what the walk found.
bool Lists(ScanPassOutcome::Ending ending) {
  // After these two endings no walk took place, so the result list is not refilled.
  return ending != ScanPassOutcome::Ending::kNoFileSystem && ending != ScanPassOutcome::Ending::kNotOpened;
}

}  // namespace

void ScanJob::Run(WorkerComponent& component) {
  // If the window refuses either change, the scan is not started.
  if (!controls_.ChangeMasterList([](RowStore& master) { master.Clear(); }) ||
      !controls_.SetResultListEnabled(false)) {
    component.Terminate();
    return;
  }
  // Clears any abort request left over from an earlier scan.
  state_.Progress.ClearAbort();
  ScanPassOutcome outcome;
  const bool windowOpen = ScanVolume(outcome);
  component.Terminate();
  if (!windowOpen) return;
  if (Lists(outcome.ending)) {
    std::string fragment;
    // The search text filters the list; false means the window is gone.
    if (!controls_.ReadSearchText(fragment)) return;
    const auto filter = FillResultList(state_.ListView1, fragment, controls_);
    if (!filter) return;
    outcome.filter = *filter;
  }
  controls_.ShowStatusTexts(ScanStatus(outcome));
  controls_.SetResultListEnabled(true);
}

bool ScanJob::ScanVolume(ScanPassOutcome& outcome) {
  // The disk an earlier scan left open is of no more use.
  state_.Drive.AttachDevice(nullptr);
  state_.DeviceHandle.reset();

  std::optional<FileSystemChoice> choice;
  if (!controls_.ReadSelectedFileSystem(choice)) return false;
  // With nothing selected this still returns true, so Run goes on to show the status.
  if (!choice) {
    outcome.ending = ScanPassOutcome::Ending::kNoFileSystem;
    return true;
  }

  state_.Progress.SetText(kPreparingText);
  const std::uint64_t sectors = choice->packet.SectorCount;
  // A sector count of 0 is passed as no count at all.
  const VolumeOpenResult opened =
      OpenVolume(choice->diskPath, choice->packet.StartSector,
                 sectors != 0 ? std::optional<std::uint64_t>(sectors) : std::nullopt, state_.DeviceHandle, state_.Drive);
  if (!opened.Ok()) {
    state_.Progress.SetText("");
    outcome.ending = ScanPassOutcome::Ending::kNotOpened;
    outcome.problem = opened.Explain(choice->diskPath, Audience::kWindow);
    return true;
  }
  return Walk(choice->diskPath, opened.backupsUsed, outcome);
}

bool ScanJob::Walk(const std::string& diskPath, const std::vector<std::string>& backupsUsed,
                   ScanPassOutcome& outcome) {
  ScanCallbacks callbacks;
  callbacks.onProgressText = [this](const std::string& name) {
    state_.Progress.SetText(name);
    // Progress callbacks hand rows over too when pacing says a batch is due, so rows also reach
    // the window between deleted-file callbacks.
    if (pacing_.Due(found_.Size() - handedOver_)) HandOverRows();
  };
  callbacks.onDeletedCount = [this](std::uint64_t deletedBefore) { OnRow(deletedBefore); };
  callbacks.onRecordsDone = [this](std::uint64_t done, std::uint64_t total) {
    state_.Progress.SetDetail(RecordsDoneText(done, total));
  };
  callbacks.abortRequested = &state_.Progress.AbortFlag();

  // One read of the volume's cluster bitmap serves both the rows'
  // recoverability and the search of the free space.
  ClusterBitmap bitmap;
  // A failed load does not stop the walk: its code is passed on with the bitmap.
  const ResultCode bitmapCode = bitmap.Load(state_.Drive);
  VolumeScan scan(state_.Drive, found_);
  scan.UseBitmap(&bitmap, bitmapCode);
  const ScanOutcome walked = scan.Run(callbacks);
  // The free space is searched only when deep listing is on and the walk was neither aborted nor
  // cut off by a vanished device.
  if (state_.DeepListing && !walked.aborted && !walked.deviceGone) SearchFreeSpace(bitmap, outcome);
  state_.Progress.SetText("");
  state_.Progress.SetDetail("");
  // The final handover copies the remaining rows; false means the window is gone, and Run then
  // shows nothing.
  if (!HandOverRows()) return false;

  outcome.walk = DescribeScanEnd(walked, found_.Size(), diskPath, backupsUsed);
  // The volume stays mounted, whatever ended the walk: the files listed so
  // far can still be restored.
  if (walked.aborted || outcome.ending == ScanPassOutcome::Ending::kAborted) {
    outcome.ending = ScanPassOutcome::Ending::kAborted;
  } else if (walked.code != ERROR_SUCCESS) {
    outcome.ending = ScanPassOutcome::Ending::kStoppedEarly;
  }
  return true;
}

void ScanJob::SearchFreeSpace(const ClusterBitmap& bitmap, ScanPassOutcome& outcome) {
  state_.Progress.SetText(kFreeSpaceText);
  // Without a readable bitmap every cluster is searched.
  const ClusterArea unused = bitmap.IsLoaded() ? FreeClusters(bitmap) : WholeVolume(state_.Drive);
  DeepScanCallbacks callbacks;
  callbacks.onBytesDone = [this](std::uint64_t done, std::uint64_t total, std::uint64_t files) {
    state_.Progress.SetDetail(FreeSpaceDoneText(done, total, files));
  };
  callbacks.abortRequested = &state_.Progress.AbortFlag();
  DeepScan scan(state_.Drive, found_);
  // Passed the same bitmap that decided which area to search.
  scan.MeasureAgainst(bitmap);
  const DeepScanOutcome searched = scan.Run(DeepScanArea(state_.Drive, unused), callbacks);
  // Only an abort is recorded here; the free-space search leaves every other ending as it is.
  if (searched.aborted) outcome.ending = ScanPassOutcome::Ending::kAborted;
}

void ScanJob::OnRow(std::uint64_t deletedBefore) {
  // Kept for the panel text of the next handover.
  deletedBefore_ = deletedBefore;
  if (pacing_.Due(found_.Size() - handedOver_)) HandOverRows();
}

bool ScanJob::HandOverRows() {
  // Once the window is gone, rows are never offered to it again.
  if (windowGone_) return false;
  const std::size_t end = found_.Size();
  // With nothing new, the window is not touched.
  if (end == handedOver_) return true;
  const std::size_t begin = handedOver_;
  // Copies rows [begin, end) into the master list and sets the panel text "Found deleted file: N".
  windowGone_ = !controls_.ChangeMasterListAndPanels(
      [this, begin, end](RowStore& master) { copier_.Copy(found_, begin, end, master); }, "Found deleted file: ",
      std::to_string(deletedBefore_));
  if (windowGone_) {
    // The abort request makes the running walk or search stop.
    state_.Progress.RequestAbort();
    return false;
  }
  handedOver_ = end;
  pacing_.HandedOver();
  return true;
}

}  // namespace velmora

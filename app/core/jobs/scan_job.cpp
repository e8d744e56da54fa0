/*
 * Runs the scan pass. It clears the master list, then opens the chosen volume or, when the disk
 * holds no NTFS volume, a raw stretch of the disk. It lists the files there and fills the result
 * list, filtered by the search box. Rows gather in found_ and go to the master list in batches
 * whenever pacing_ says one is due, with handedOver_ marking how far the copy has got; a last
 * hand-over after the listing sends the rest. windowGone_ latches once a hand-over fails, so later
 * hand-overs do nothing. The bool methods return false only when the window is gone.
 */
#include "app/core/jobs/scan_job.h"

#include "app/core/results/result_fill.h"
#include "app/core/scan_report.h"
#include "ntfs/cluster_bitmap.h"
#include "search/listing_run.h"
#include "search/scan_texts.h"
#include "search/source_content_run.h"
#include "sources/volume_source.h"

namespace velmora {

namespace {

// The progress display's text while the free space is searched.
constexpr const char* kFreeSpaceText = "Searching the free space for older file records ...";
// The same with the content search.
constexpr const char* kContentsText = "Searching the free space for files by their contents ...";

// The endings after which the result list shows what the walk found.
bool Lists(ScanPassOutcome::Ending ending) {
  // Only a missing choice or a volume that could not be opened leaves the result list unfilled; an
  // abort or an early stop still shows the rows found.
  return ending != ScanPassOutcome::Ending::kNoFileSystem && ending != ScanPassOutcome::Ending::kNotOpened;
}

}  // namespace

void ScanJob::Pass() {
  // The master list is emptied and the result list disabled before anything is opened; if the
  // window does not answer, the pass ends there.
  if (!controls_.ChangeMasterList([](RowStore& master) { master.Clear(); }) ||
      !controls_.SetResultListEnabled(false)) {
    return;
  }
  // An abort request left from an earlier pass is cleared before listing begins.
  state_.Progress.ClearAbort();
  ScanPassOutcome outcome;
  if (!ScanVolume(outcome)) return;
  if (Lists(outcome.ending)) {
    std::string fragment;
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
  // The drive lets go of the device before the handle that owns it is released.
  state_.DeviceHandle.reset();
  state_.WithoutVolume.reset();

  std::optional<FileSystemChoice> choice;
  if (!controls_.ReadSelectedFileSystem(choice)) return false;
  // A selection that reads fine but holds no item ends as kNoFileSystem, which lists nothing.
  if (!choice) {
    outcome.ending = ScanPassOutcome::Ending::kNoFileSystem;
    return true;
  }

  state_.Progress.SetText(kPreparingText);
  // A count of 0 is passed as no length at all (nullopt); any other count, such as 2048, is passed
  // as it is.
  const std::uint64_t sectors = choice->packet.SectorCount;
  const VolumeOpenResult opened =
      OpenVolume(choice->diskPath, choice->packet.StartSector,
                 sectors != 0 ? std::optional<std::uint64_t>(sectors) : std::nullopt, state_.DeviceHandle, state_.Drive,
                 state_.Roots, choice->byContents);
  // This is checked before Ok(): a device kept without a volume is searched by its contents over
  // the chosen stretch.
  if (opened.keptWithoutVolume) {
    state_.WithoutVolume = StretchOf(*state_.DeviceHandle, choice->packet.StartSector,
                                     sectors != 0 ? std::optional<std::uint64_t>(sectors) : std::nullopt);
    return ListByContents(choice->diskPath, outcome);
  }
  if (!opened.Ok()) {
    state_.Progress.SetText("");
    outcome.ending = ScanPassOutcome::Ending::kNotOpened;
    outcome.problem = opened.Explain(choice->diskPath, Audience::kWindow);
    return true;
  }
  return List(choice->diskPath, opened.backupsUsed, outcome);
}

bool ScanJob::List(const std::string& diskPath, const std::vector<std::string>& backupsUsed,
                   ScanPassOutcome& outcome) {
  ListingOptions options;
  options.deep = state_.DeepListing;
  options.carve = state_.CarveListing;
  ClusterBitmap bitmap;
  // The walk fills found_ and reports through Callbacks, which hand rows over as it goes.
  const ListingOutcome listed = ListingRun(state_.Drive, found_, bitmap).Run(options, Callbacks());
  state_.Progress.SetText("");
  state_.Progress.SetDetail("");
  // The rows found since the last paced hand-over are sent before anything else.
  if (!HandOverRows()) return false;
  // Rows handed over during the walk may have been measured again at its end.
  if (!controls_.ChangeMasterList([this](RowStore& master) { copier_.CopyRecoverability(found_, master); })) {
    // A failed copy also marks the window as gone, so later hand-overs stop too.
    windowGone_ = true;
    return false;
  }

  outcome.walk = DescribeScanEnd(listed.walk, found_.Size(), diskPath, backupsUsed);
  // The volume stays mounted, whatever ended the listing: the files listed
  // so far can still be restored.
  if (listed.Aborted()) {
    outcome.ending = ScanPassOutcome::Ending::kAborted;
    // The walk was whole; it was the free space's search that stopped.
    if (!listed.walk.aborted && listed.walk.code == ERROR_SUCCESS) outcome.walk.caption = kFreeSpaceAbortedCaption;
  } else if (listed.walk.code != ERROR_SUCCESS) {
    // A walk that stopped on a disk error, with no abort, ends as kStoppedEarly; otherwise the
    // ending keeps its default.
    outcome.ending = ScanPassOutcome::Ending::kStoppedEarly;
  }
  return true;
}

bool ScanJob::ListByContents(const std::string& diskPath, ScanPassOutcome& outcome) {
  // This relies on ScanVolume having set WithoutVolume and kept DeviceHandle open; only the
  // free-space callbacks are used.
  const ListingOutcome listed =
      SourceContentRun(*state_.DeviceHandle, state_.WithoutVolume->offset, state_.WithoutVolume->length, found_)
          .Run(Callbacks().freeSpace);
  state_.Progress.SetText("");
  state_.Progress.SetDetail("");
  if (!HandOverRows()) return false;
  outcome.walk = DescribeScanEnd(listed.walk, found_.Size(), diskPath, {});
  if (listed.Aborted()) outcome.ending = ScanPassOutcome::Ending::kAborted;
  return true;
}

ListingCallbacks ScanJob::Callbacks() {
  ListingCallbacks callbacks;
  // Each progress name also checks the rows waiting, so batches still go out while no deleted row
  // is reported.
  callbacks.walk.onProgressText = [this](const std::string& name) {
    state_.Progress.SetText(name);
    if (pacing_.Due(found_.Size() - handedOver_)) HandOverRows();
  };
  callbacks.walk.onDeletedCount = [this](std::uint64_t deletedBefore) { OnRow(deletedBefore); };
  callbacks.walk.onRecordsDone = [this](std::uint64_t done, std::uint64_t total) {
    state_.Progress.SetDetail(RecordsDoneText(done, total));
  };
  callbacks.walk.abortRequested = &state_.Progress.AbortFlag();
  callbacks.freeSpace.onStart = [this](const ListingOutcome&) {
    // Content wording is used when carving or without a volume, since files are then also found by
    // their contents.
    state_.Progress.SetText(state_.CarveListing || state_.WithoutVolume ? kContentsText : kFreeSpaceText);
  };
  callbacks.freeSpace.onProgress = [this](const FreeSpaceProgress& searched) {
    state_.Progress.SetDetail(state_.CarveListing || state_.WithoutVolume
                                  ? ContentsDoneText(searched.bytesDone, searched.bytesTotal, searched.olderFilesFound,
                                                     searched.filesFoundByContents)
                                  : FreeSpaceDoneText(searched.bytesDone, searched.bytesTotal, searched.olderFilesFound));
  };
  callbacks.freeSpace.abortRequested = &state_.Progress.AbortFlag();
  return callbacks;
}

void ScanJob::OnRow(std::uint64_t deletedBefore) {
  // The count is kept for the panel text of the next hand-over.
  deletedBefore_ = deletedBefore;
  if (pacing_.Due(found_.Size() - handedOver_)) HandOverRows();
}

bool ScanJob::HandOverRows() {
  if (windowGone_) return false;
  const std::size_t end = found_.Size();
  // When nothing is new since the last hand-over, no window call is made.
  if (end == handedOver_) return true;
  const std::size_t begin = handedOver_;
  // Rows begin to end are copied: with handedOver_ 100 and 250 rows, rows 100 to 249 go over,
  // together with the panels "Found deleted file: " and deletedBefore_.
  windowGone_ = !controls_.ChangeMasterListAndPanels(
      [this, begin, end](RowStore& master) { copier_.Copy(found_, begin, end, master); }, "Found deleted file: ",
      std::to_string(deletedBefore_));
  if (windowGone_) {
    // With no window left to take rows, the abort flag that the walk and the free-space search
    // were given is raised.
    state_.Progress.RequestAbort();
    return false;
  }
  handedOver_ = end;
  pacing_.HandedOver();
  return true;
}

}  // namespace velmora

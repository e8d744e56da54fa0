/*
 * Runs one restore pass on the worker. It reads the ticked rows and output folder through the
 * controls and builds a RecoveryItem per row from the master list. It hands them to RecoverEntries
 * with the window's closing flag as the cancel flag. Each finished file updates the status count
 * and the progress text, and the pass ends with a completion line and a summary. A false from a
 * control call ends the pass with no further control calls.
 */
#include "app/core/recovery_job.h"

#include "platform/result_text.h"
#include "recovery/output_folder.h"

namespace velmora {

void RecoveryJob::Run(WorkerComponent& component) {
  component.Terminate();  // one pass, however it ends
  std::vector<std::size_t> ticked;
  std::string folder;
  if (!controls_.SetStatusPanels("Number of recovered files: ", "preparation...") ||
      !controls_.ReadTickedRows(ticked) || !controls_.ReadOutputFolder(folder)) {
    return;
  }
  RecoveryTally tally;
  const bool windowOpen = RecoverRows(ticked, folder, tally);
  state_.Progress.SetText("");
  // A pass cut short by a vanished disk did not complete.
  const char* ending =
      tally.end == RecoveryEnd::kDeviceGone ? "Recovery stopped: the disk stopped answering." : "Recovery completed.";
  if (!windowOpen || !controls_.SetPanelAllFile(ending)) return;
  if (ticked.empty()) {
    controls_.SetStatusPanels("Element has not been selected ", "...");
  } else {
    controls_.ShowStatusMessage(Summary(tally));
  }
}

bool RecoveryJob::RecoverRows(const std::vector<std::size_t>& masterIndexes, const std::string& folder,
                              RecoveryTally& tally) {
  // No ticked rows: nothing is opened and the window counts as still open, so Run reports "Element
  // has not been selected".
  if (masterIndexes.empty()) return true;
  OutputFolder output;
  if (const ResultCode code = output.Open(folder, false); code != ERROR_SUCCESS) {
    // A folder that cannot be opened counts every ticked file as failed, with one failure text
    // naming the folder.
    tally.failed = masterIndexes.size();
    tally.firstFailures = {{"", "cannot open the folder " + folder + ": " + DescribeResult(code)}};
    return true;
  }
  std::vector<RecoveryItem> items;
  items.reserve(masterIndexes.size());
  for (std::size_t index : masterIndexes) {
    const FoundRow& row = state_.ListView1[index];
    items.push_back({row.entryNumber, row.fileName});
  }
  RecoveryCallbacks callbacks;
  // Closing the window drops the file in progress rather than finish it.
  callbacks.cancelRequested = &state_.Progress.ClosingFlag();
  // Returns false to RecoverEntries when the status bar can no longer be set.
  callbacks.onDone = [this](std::size_t position, const RecoveryItem& item, const RecoveryOutcome&) {
    if (!controls_.SetStatusPanels(std::nullopt, std::to_string(position))) return false;
    state_.Progress.SetText(item.name);
    return true;
  };
  RecoverEntries(state_.Drive, output, items, callbacks, tally);
  // A stopped or cancelled pass counts as the window having closed, so Run writes no ending.
  return tally.end != RecoveryEnd::kStopped && tally.end != RecoveryEnd::kCancelled;
}

std::string RecoveryJob::Summary(const RecoveryTally& tally) {
  // Example: written 1, partial 0, failed 2 gives "1 file written, 2 failed."; partial is named
  // only when it is not zero.
  std::string summary = std::to_string(tally.written) + (tally.written == 1 ? " file" : " files") + " written, ";
  if (tally.partial != 0) summary += std::to_string(tally.partial) + " partial (zeros where the disk could not be read), ";
  summary += std::to_string(tally.failed) + " failed.";
  if (tally.end == RecoveryEnd::kDeviceGone) {
    summary += " The disk stopped answering: " + std::to_string(tally.notAttempted) +
               (tally.notAttempted == 1 ? " file was" : " files were") + " not attempted.";
  }
  if (!tally.firstFailures.empty()) summary += " First failure: " + tally.firstFailures.front().Text() + ".";
  return summary;
}

}  // namespace velmora

/*
 * Restores the ticked result rows into an output folder on a worker thread, then tells the user
 * how it went. Pass reads the ticked rows, the row count and the folder from the controls.
 * RecoverRows makes a RecoveryItem of each row and runs RecoverEntries with callbacks that update
 * the panels and the progress. CountOverwritten then sorts the restored rows that were partly or
 * wholly overwritten by whether the cluster bitmap only marks their clusters in use. A control
 * call that returns false ends the pass.
 */
#include "app/core/jobs/recovery_job.h"

#include "devices/byte_size_text.h"
#include "ntfs/cluster_bitmap.h"
#include "platform/result_text.h"
#include "search/live_file_clusters.h"
#include "recovery/output_folder.h"

namespace velmora {

namespace {

// Shown while the live files' clusters are looked up after a restore.
constexpr const char* kCheckingOverwrittenText = "Checking which files hold the overwritten clusters ...";

}  // namespace

void RecoveryJob::Pass() {
  std::vector<std::size_t> ticked;
  std::string folder;
  RecoveryPassOutcome outcome;
  // If any control read fails, the pass ends at once and nothing is written.
  if (!controls_.SetStatusPanels("Number of recovered files: ", "preparation...") ||
      !controls_.ReadTickedRows(ticked) || !controls_.ReadResultRowCount(outcome.rowsInList) ||
      !controls_.ReadOutputFolder(folder)) {
    return;
  }
  // Whether a list was made is judged by the open device handle, not by the row count.
  outcome.listMade = state_.DeviceHandle != nullptr;
  outcome.ticked = ticked.size();
  const bool windowOpen = RecoverRows(ticked, folder, outcome);
  state_.Progress.SetText("");
  // The status texts and the failure report are skipped when RecoverRows returned false or the
  // window no longer answers.
  if (!windowOpen || !controls_.ShowStatusTexts(RecoveryStatus(outcome))) return;
  if (const std::string report = RecoveryFailureReport(outcome); !report.empty()) {
    controls_.ShowFailureReport(report);
  }
}

bool RecoveryJob::RecoverRows(const std::vector<std::size_t>& masterIndexes, const std::string& folder,
                              RecoveryPassOutcome& outcome) {
  RecoveryTally& tally = outcome.tally;
  // With nothing ticked, the folder is never opened and the tally stays at zero.
  if (masterIndexes.empty()) return true;
  OutputFolder output;
  if (const ResultCode code = output.Open(folder, false); code != ERROR_SUCCESS) {
    // Every ticked row counts as failed, with one failure entry that has an empty name and
    // explains the folder.
    tally.failed = masterIndexes.size();
    tally.firstFailures = {{"", "cannot open the folder " + folder + ": " + DescribeResult(code)}};
    return true;
  }
  output.KeepFolders(state_.KeepFolders);
  std::vector<RecoveryItem> items;
  std::vector<RecoverabilityState> states;
  items.reserve(masterIndexes.size());
  for (std::size_t index : masterIndexes) {
    const FoundRow& row = state_.ListView1[index];
    items.emplace_back(row, state_.ListView1.Folder(row.folderId));
    states.push_back(row.recoverability.state);
  }
  std::vector<std::size_t> overwritten;
  RecoveryCallbacks callbacks;
  // `states` lines up with `masterIndexes`, so position 1 maps to index 0. A row that did not fail
  // and was partial or overwritten before is kept for CountOverwritten.
  callbacks.onDone = [this, &states, &overwritten, &masterIndexes](std::size_t position, const RecoveryItem& item,
                                                                  const RecoveryOutcome& done) {
    // `position` counts from 1.
    if (done.State() != RecoveryState::kFailed && position >= 1 && position <= states.size() &&
        (states[position - 1] == RecoverabilityState::kPartial ||
         states[position - 1] == RecoverabilityState::kOverwritten)) {
      overwritten.push_back(masterIndexes[position - 1]);
    }
    // Returning false tells RecoverEntries that the window no longer answers.
    if (!controls_.SetStatusPanels(std::nullopt, std::to_string(position))) return false;
    state_.Progress.SetText(item.Name());
    return true;
  };
  // A slow disk still shows a large file moving on.
  callbacks.onData = [this](std::size_t, const RecoveryItem& item, std::uint64_t bytesRead) {
    state_.Progress.SetText(item.Name() + "  " + FormatByteSize(bytesRead));
  };
  callbacks.abortRequested = &state_.Progress.AbortFlag();
  // Closing the window drops the file in progress rather than finish it.
  callbacks.abortNowRequested = &state_.Progress.ClosingFlag();
  const RowReader reader = state_.Reader();
  RecoverEntries(reader, output, items, callbacks, tally);
  // A stopped or cancelled run returns false, so Pass shows nothing more, and the overwritten
  // count is skipped.
  if (tally.end == RecoveryEnd::kStopped || tally.end == RecoveryEnd::kCancelled) return false;
  CountOverwritten(overwritten, outcome);
  return true;
}

void RecoveryJob::CountOverwritten(const std::vector<std::size_t>& masterIndexes, RecoveryPassOutcome& outcome) {
  if (masterIndexes.empty()) return;
  std::vector<const FoundRow*> rows;
  for (std::size_t index : masterIndexes) rows.push_back(&state_.ListView1[index]);
  std::vector<bool> markedOnly(rows.size(), false);
  ClusterBitmap bitmap;
  // When the bitmap cannot be loaded, every row keeps markedOnly false and is counted as
  // overwritten.
  if (bitmap.Load(state_.Drive) == ERROR_SUCCESS) {
    state_.Progress.SetText(kCheckingOverwrittenText);
    markedOnly = FindMarkedInUseOnly(state_.Drive, bitmap, rows);
    state_.Progress.SetText("");
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool partly = rows[i]->recoverability.state == RecoverabilityState::kPartial;
    // Each row adds to exactly one of four counts: partial or whole, and either only marked in use
    // or overwritten.
    if (markedOnly[i]) {
      ++(partly ? outcome.partlyMarkedInUse : outcome.markedInUse);
    } else {
      ++(partly ? outcome.partlyOverwritten : outcome.overwritten);
    }
  }
}

}  // namespace velmora

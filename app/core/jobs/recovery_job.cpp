#include "app/core/jobs/recovery_job.h"

#include "devices/byte_size_text.h"
#include "platform/result_text.h"
#include "recovery/output_folder.h"

namespace velmora {

void RecoveryJob::Pass() {
  std::vector<std::size_t> ticked;
  std::string folder;
  RecoveryPassOutcome outcome;
  if (!controls_.SetStatusPanels("Number of recovered files: ", "preparation...") ||
      !controls_.ReadTickedRows(ticked) || !controls_.ReadResultRowCount(outcome.rowsInList) ||
      !controls_.ReadOutputFolder(folder)) {
    return;
  }
  outcome.listMade = state_.DeviceHandle != nullptr;
  outcome.ticked = ticked.size();
  const bool windowOpen = RecoverRows(ticked, folder, outcome);
  state_.Progress.SetText("");
  if (!windowOpen || !controls_.ShowStatusTexts(RecoveryStatus(outcome))) return;
  if (const std::string report = RecoveryFailureReport(outcome); !report.empty()) {
    controls_.ShowFailureReport(report);
  }
}

bool RecoveryJob::RecoverRows(const std::vector<std::size_t>& masterIndexes, const std::string& folder,
                              RecoveryPassOutcome& outcome) {
  RecoveryTally& tally = outcome.tally;
  if (masterIndexes.empty()) return true;
  OutputFolder output;
  if (const ResultCode code = output.Open(folder, false); code != ERROR_SUCCESS) {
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
  RecoveryCallbacks callbacks;
  callbacks.onDone = [this, &states, &outcome](std::size_t position, const RecoveryItem& item,
                                               const RecoveryOutcome& done) {
    // `position` counts from 1.
    if (done.State() != RecoveryState::kFailed && position >= 1 && position <= states.size()) {
      if (states[position - 1] == RecoverabilityState::kPartial) ++outcome.partlyOverwritten;
      if (states[position - 1] == RecoverabilityState::kOverwritten) ++outcome.overwritten;
    }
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
  return tally.end != RecoveryEnd::kStopped && tally.end != RecoveryEnd::kCancelled;
}

}  // namespace velmora

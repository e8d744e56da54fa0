#include "app/core/recovery_job.h"

#include "platform/result_text.h"
#include "recovery/output_folder.h"
#include "recovery/recover_entry.h"

namespace velmora {

void RecoveryJob::Run(WorkerComponent& component) {
  component.Terminate();  // one pass, however it ends
  std::vector<std::size_t> ticked;
  std::string folder;
  if (!controls_.SetStatusPanels("Number of recovered files: ", "preparation...") ||
      !controls_.ReadTickedRows(ticked) || !controls_.ReadOutputFolder(folder)) {
    return;
  }
  Tally tally;
  const bool windowOpen = RecoverRows(ticked, folder, tally);
  state_.Progress.SetText("");
  if (!windowOpen || !controls_.SetPanelAllFile("Recovery completed.")) return;
  if (ticked.empty()) {
    controls_.SetStatusPanels("Element has not been selected ", "...");
  } else {
    controls_.ShowStatusMessage(Summary(tally));
  }
}

bool RecoveryJob::RecoverRows(const std::vector<std::size_t>& masterIndexes, const std::string& folder,
                              Tally& tally) {
  if (masterIndexes.empty()) return true;
  OutputFolder output;
  if (const ResultCode code = output.Open(folder, false); code != ERROR_SUCCESS) {
    tally.failed = masterIndexes.size();
    tally.firstFailure = "cannot open the folder " + folder + ": " + DescribeResult(code);
    return true;
  }
  std::size_t handled = 0;
  for (std::size_t index : masterIndexes) {
    const FoundRow& row = state_.ListView1[index];
    const RecoveryOutcome outcome = RecoverEntry(state_.Drive, row.entryNumber, output);
    if (outcome.Written()) {
      ++tally.written;
    } else if (++tally.failed == 1) {
      tally.firstFailure = row.fileName + ": " + outcome.reason;
    }
    if (!controls_.SetStatusPanels(std::nullopt, std::to_string(++handled))) return false;
    state_.Progress.SetText(row.fileName);
  }
  return true;
}

std::string RecoveryJob::Summary(const Tally& tally) {
  std::string summary = std::to_string(tally.written) + (tally.written == 1 ? " file" : " files") + " written, " +
                        std::to_string(tally.failed) + " failed.";
  if (!tally.firstFailure.empty()) summary += " First failure: " + tally.firstFailure + ".";
  return summary;
}

}  // namespace velmora

#include "app/core/recovery_job.h"

#include "platform/result_text.h"
#include "recovery/output_folder.h"
#include "recovery/recover_entry.h"

namespace velmora {

void RecoveryJob::Run(WorkerComponent& component) {
  component.Terminate();  // one pass, however it ends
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
  if (masterIndexes.empty()) return true;
  OutputFolder output;
  if (const ResultCode code = output.Open(folder, false); code != ERROR_SUCCESS) {
    outcome.failed = masterIndexes.size();
    outcome.reasons = {"cannot open the folder " + folder + ": " + DescribeResult(code)};
    return true;
  }
  std::size_t handled = 0;
  for (std::size_t index : masterIndexes) {
    if (state_.Progress.AbortRequested()) {
      outcome.stopped = true;
      break;
    }
    const FoundRow& row = state_.ListView1[index];
    const RecoveryOutcome recovered = RecoverEntry(state_.Drive, row.entryNumber, output);
    if (recovered.Written()) {
      ++outcome.written;
    } else {
      outcome.AddFailure(row.fileName, recovered.reason);
    }
    if (!controls_.SetStatusPanels(std::nullopt, std::to_string(++handled))) return false;
    state_.Progress.SetText(row.fileName);
  }
  return true;
}

}  // namespace velmora

#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "app/core/jobs/worker_job.h"
#include "app/core/status_texts.h"

namespace velmora {

// The recovery worker's pass ("Restoring selected files in the selected
// directory"): writes every ticked row's file into the output folder through
// the volume that the last scan mounted, then tells how many files were
// written whole, written partial (with zeros where the disk could not be
// read) and failed, with a message box when any failed, and how many were
// not attempted when the disk stopped answering. Files are only ever created
// new; a name that is taken gets " (2)", " (3)", ... before its extension.
// With "Keep folder structure" ticked, each file goes under its folder path.
// "Abort list-making" stops the pass after the file in progress; the window
// clears that request before it starts the pass. Closing the window drops
// the file in progress.
class RecoveryJob final : public WorkerJob {
 public:
  using WorkerJob::WorkerJob;

 private:
  void Pass() override;
  // False when the window closed meanwhile.
  bool RecoverRows(const std::vector<std::size_t>& masterIndexes, const std::string& folder,
                   RecoveryPassOutcome& outcome);
  // Counts the written rows `masterIndexes` (partly or wholly overwritten)
  // by whether live files hold their clusters or the volume only marks
  // them in use.
  void CountOverwritten(const std::vector<std::size_t>& masterIndexes, RecoveryPassOutcome& outcome);
};

}  // namespace velmora

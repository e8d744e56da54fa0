#pragma once
#include <cstddef>
#include <string>

#include "app/core/main_form_state.h"
#include "app/core/worker_component.h"
#include "app/core/worker_controls.h"
#include "recovery/recovery_pass.h"

namespace velmora {

// The recovery worker's pass ("Restoring selected files in the selected
// directory"): writes every ticked row's file into the output folder through
// the volume that the last scan mounted, then tells how many files were
// written whole, written partial and failed, and how many were not attempted
// when the disk stopped answering. Closing the window drops the file in
// progress. Files are only ever created new; a name that is taken gets
// " (2)", " (3)", ... before its extension.
class RecoveryJob {
 public:
  RecoveryJob(MainFormState& state, WorkerControls& controls) : state_(state), controls_(controls) {}

  // IdThreadComponent2Run.
  void Run(WorkerComponent& component);

 private:
  // False when the window closed meanwhile.
  bool RecoverRows(const std::vector<std::size_t>& masterIndexes, const std::string& folder, RecoveryTally& tally);
  static std::string Summary(const RecoveryTally& tally);

  MainFormState& state_;
  WorkerControls& controls_;
};

}  // namespace velmora

#pragma once
#include "app/core/main_form_state.h"
#include "app/core/worker_component.h"
#include "app/core/worker_controls.h"

namespace velmora {

// The name-search worker's pass ("Search in names"): empties the result list
// and fills it again from the master list with the search box's text. It
// never reads the disk.
void RunNameSearch(const MainFormState& state, WorkerControls& controls, WorkerComponent& component);

}  // namespace velmora

#pragma once
#include <optional>
#include <string_view>

#include "app/core/status_texts.h"
#include "app/core/workers/worker_controls.h"
#include "search/row_store.h"

namespace velmora {

// FillResultList: appends to the result list every row of the master list
// whose name matches `fragment`, in the master list's order, and counts them
// in the status bar. It does not empty the result list first. Runs on a
// worker. Tells how much the fragment let through; nothing when the window
// closed meanwhile.
std::optional<ListFilter> FillResultList(const RowStore& master, std::string_view fragment, WorkerControls& controls);

}  // namespace velmora

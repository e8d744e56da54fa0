/*
 * Runs one name-search pass: it empties the result list, refills it from the master list using the
 * search text, then shows the search's status.
 */
#include "app/core/name_search_job.h"

#include "app/core/result_fill.h"

namespace velmora {

void RunNameSearch(const MainFormState& state, WorkerControls& controls, WorkerComponent& component) {
  component.Terminate();  // one pass, however it ends
  std::string fragment;
  // The pass stops at the first control call or fill that fails, and the status texts stay as they
  // were.
  if (!controls.ClearResultList() || !controls.ReadSearchText(fragment)) return;
  const auto filter = FillResultList(state.ListView1, fragment, controls);
  if (!filter) return;
  controls.ShowStatusTexts(SearchStatus(*filter));
}

}  // namespace velmora

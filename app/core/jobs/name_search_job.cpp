/*
 * Refills the result list from the master list with the search box's text, stopping at the first
 * control call that fails, then shows the filter's status texts.
 */
#include "app/core/jobs/name_search_job.h"

#include "app/core/results/result_fill.h"

namespace velmora {

void NameSearchJob::Pass() {
  std::string fragment;
  if (!controls_.ClearResultList() || !controls_.ReadSearchText(fragment)) return;
  const auto filter = FillResultList(state_.ListView1, fragment, controls_);
  if (!filter) return;
  controls_.ShowStatusTexts(SearchStatus(*filter));
}

}  // namespace velmora

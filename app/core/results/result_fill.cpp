/*
 * Hands matching rows over in batches paced by HandOverPacing, appending each batch and updating
 * the count. The last batch is handed over whatever the pacing says. A failing control call
 * returns nothing. With no matches there is no batch, only the "0" count.
 */
#include "app/core/results/result_fill.h"

#include <string>

#include "app/core/workers/hand_over_pacing.h"
#include "search/name_filter.h"

namespace velmora {

std::optional<ListFilter> FillResultList(const RowStore& master, std::string_view fragment, WorkerControls& controls) {
  if (!controls.SetStatusPanels("The number of added elements: ", "0")) return std::nullopt;
  const std::vector<std::size_t> matches = FilterRows(master, fragment);
  HandOverPacing pacing;
  std::size_t handedOver = 0;
  for (std::size_t next = 1; next <= matches.size(); ++next) {
    // next counts matches up to and including this one. Example: with 5 matches and pacing never
    // due, one batch of all 5 goes at next 5.
    if (next < matches.size() && !pacing.Due(next - handedOver)) continue;
    const std::vector<std::size_t> batch(matches.begin() + static_cast<std::ptrdiff_t>(handedOver),
                                         matches.begin() + static_cast<std::ptrdiff_t>(next));
    if (!controls.AppendResultRows(batch) || !controls.SetStatusPanels(std::nullopt, std::to_string(next))) {
      return std::nullopt;
    }
    handedOver = next;
    pacing.HandedOver();
  }
  return ListFilter{std::string(fragment), matches.size(), master.Size()};
}

}  // namespace velmora

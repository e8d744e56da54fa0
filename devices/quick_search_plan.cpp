/*
 * Produces the quick search's reads in disk order by merging three ascending sources of places:
 * the 1 MiB lattice, the 63-sector track lattice and the caller's extra sectors. PeekPlace picks
 * the earliest place any source has left. NextPlace takes that place from each source that starts
 * there. Next keeps absorbing places that begin within kMergeGap sectors of the range so far.
 */
#include "devices/quick_search_plan.h"

#include <algorithm>

namespace velmora {

QuickSearchPlan::QuickSearchPlan(std::uint64_t diskSectors, std::vector<std::uint64_t> extraSectors)
    : diskSectors_(diskSectors), extras_(std::move(extraSectors)) {
  // Out-of-disk extras are dropped, then the rest are sorted and deduplicated, so nextExtra_ can
  // walk them once in order.
  std::erase_if(extras_, [diskSectors](std::uint64_t sector) { return sector >= diskSectors; });
  std::sort(extras_.begin(), extras_.end());
  extras_.erase(std::unique(extras_.begin(), extras_.end()), extras_.end());
}

std::optional<SectorRange> QuickSearchPlan::LatticePlace(const Lattice& lattice) const {
  // Allows one boundary past the last one inside the disk. For example, 5000 sectors with step
  // 2048 allow k up to 3, whose window 6136..6144 then fails the next check.
  if (lattice.k > diskSectors_ / lattice.step + 1) return std::nullopt;
  const std::uint64_t boundary = lattice.k * lattice.step;
  // At k = 0 the window clamps to sector 0 alone.
  const std::uint64_t first = boundary > lattice.before ? boundary - lattice.before : 0;
  if (first >= diskSectors_) return std::nullopt;
  const std::uint64_t end = std::min(boundary + 1, diskSectors_);
  return SectorRange{first, end - first};
}

std::optional<SectorRange> QuickSearchPlan::PeekPlace() const {
  std::optional<SectorRange> best;
  const auto consider = [&best](std::optional<SectorRange> place) {
    if (place && (!best || place->first < best->first)) best = place;
  };
  consider(LatticePlace(aligned_));
  consider(LatticePlace(tracks_));
  if (nextExtra_ < extras_.size()) consider(SectorRange{extras_[nextExtra_], 1});
  return best;
}

std::optional<SectorRange> QuickSearchPlan::NextPlace() {
  auto place = PeekPlace();
  if (!place) return std::nullopt;
  // Take it from every source that has a place starting there, reaching as
  // far as the longest of them.
  std::uint64_t end = place->End();
  for (Lattice* lattice : {&aligned_, &tracks_}) {
    const auto own = LatticePlace(*lattice);
    if (!own || own->first != place->first) continue;
    end = std::max(end, own->End());
    ++lattice->k;
  }
  if (nextExtra_ < extras_.size() && extras_[nextExtra_] == place->first) ++nextExtra_;
  place->count = end - place->first;
  return place;
}

std::optional<SectorRange> QuickSearchPlan::Next() {
  auto range = NextPlace();
  if (!range) return std::nullopt;
  while (const auto next = PeekPlace()) {
    // For example, a range ending at 2049 takes a place starting at 2056 (within 16 sectors) but
    // not one starting at 2080.
    if (next->first > range->End() + kMergeGap) break;
    NextPlace();
    range->count = std::max(range->End(), next->End()) - range->first;
  }
  return range;
}

}  // namespace velmora

/*
 * Set operations on stretches of clusters. StoredClusters maps a run list's VCN window to LCN
 * stretches and joins them, SubtractRanges removes one joined set from another, and CountClusters
 * totals a set.
 */
#include "search/cluster_ranges.h"

#include <algorithm>

namespace velmora {

std::vector<ClusterRange> JoinRanges(std::vector<ClusterRange> ranges) {
  std::erase_if(ranges, [](const ClusterRange& r) { return r.count == 0; });
  std::ranges::sort(ranges, {}, &ClusterRange::first);
  std::vector<ClusterRange> joined;
  for (const ClusterRange& range : ranges) {
    // Touching ranges are joined too: {5,3} then {8,2} gives 8 <= 8 and becomes {5,5}.
    if (!joined.empty() && range.first <= joined.back().End()) {
      joined.back().count = std::max(joined.back().End(), range.End()) - joined.back().first;
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

std::vector<ClusterRange> SubtractRanges(const std::vector<ClusterRange>& from, const std::vector<ClusterRange>& remove) {
  std::vector<ClusterRange> left;
  auto cut = remove.begin();
  for (const ClusterRange& range : from) {
    std::uint64_t at = range.first;
    while (cut != remove.end() && cut->End() <= at) ++cut;
    for (auto it = cut; it != remove.end() && it->first < range.End(); ++it) {
      if (it->first > at) left.push_back({at, it->first - at});
      at = std::max(at, it->End());
    }
    if (at < range.End()) left.push_back({at, range.End() - at});
  }
  return left;
}

std::vector<ClusterRange> StoredClusters(const std::vector<DataRun>& runs, std::uint64_t firstVcn, std::uint64_t endVcn) {
  std::vector<ClusterRange> stored;
  for (const DataRun& run : runs) {
    const std::uint64_t from = std::max(run.firstVcn, firstVcn);
    // Example: a run at VCN 10 with length 5 and LCN 100, clipped to [12, 20), gives {102, 3}.
    const std::uint64_t to = std::min(run.firstVcn + run.length, endVcn);
    if (run.sparse || from >= to) continue;
    stored.push_back({run.lcn + (from - run.firstVcn), to - from});
  }
  return JoinRanges(std::move(stored));
}

std::uint64_t CountClusters(const std::vector<ClusterRange>& ranges) {
  std::uint64_t count = 0;
  for (const ClusterRange& range : ranges) count += range.count;
  return count;
}

}  // namespace velmora

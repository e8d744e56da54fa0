#pragma once
// Sets of clusters as sorted stretches, for choosing what a deep listing reads.
#include <cstdint>
#include <vector>

#include "ntfs/run_list.h"

namespace velmora {

struct ClusterRange {
  std::uint64_t first = 0;
  std::uint64_t count = 0;

  std::uint64_t End() const { return first + count; }
  bool operator==(const ClusterRange&) const = default;
};

// Sorted by first cluster, overlapping and touching ranges joined, empty ones dropped.
std::vector<ClusterRange> JoinRanges(std::vector<ClusterRange> ranges);
// The clusters of `from` that are not in `remove`; both sorted and joined.
std::vector<ClusterRange> SubtractRanges(const std::vector<ClusterRange>& from, const std::vector<ClusterRange>& remove);
// The clusters that `runs` store for VCNs [firstVcn, endVcn).
std::vector<ClusterRange> StoredClusters(const std::vector<DataRun>& runs, std::uint64_t firstVcn, std::uint64_t endVcn);
std::uint64_t CountClusters(const std::vector<ClusterRange>& ranges);

}  // namespace velmora

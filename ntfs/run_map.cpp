/*
 * Joins the run lists of a non-resident stream's extents into one vector of runs and answers where
 * a VCN lies. Decode sorts the extents by first VCN and requires each one to start exactly where
 * the runs so far end. It then appends that extent's decoded runs. This keeps the runs in VCN
 * order from 0 with no gaps, which Find's binary search depends on.
 */
#include "ntfs/run_map.h"

#include <algorithm>

#include "ntfs/data_stream.h"

namespace velmora {

bool ClustersOnVolume(std::uint64_t lcn, std::uint64_t count, std::uint64_t clusterCount) {
  std::uint64_t end = 0;
  return CheckedAdd(lcn, count, end) && end <= clusterCount;
}

ResultCode RunMap::Decode(const DataStream& stream, std::uint64_t clusterCount, RunMap& map) {
  map = RunMap{};
  map.clusterCount_ = clusterCount;
  std::vector<const DataExtent*> extents;
  for (const DataExtent& extent : stream.extents) extents.push_back(&extent);
  std::stable_sort(extents.begin(), extents.end(),
                   [](const DataExtent* a, const DataExtent* b) { return a->firstVcn < b->firstVcn; });
  for (const DataExtent* extent : extents) {
    if (extent->resident || extent->damaged || extent->firstVcn != map.VcnCount()) return ERROR_FILE_CORRUPT;
    const ResultCode code = map.Append(extent->runList, extent->firstVcn, extent->lastVcn);
    if (code != ERROR_SUCCESS) return code;
  }
  return ERROR_SUCCESS;
}

ResultCode RunMap::Append(ByteSpan runList, std::uint64_t firstVcn, std::uint64_t lastVcn) {
  const std::size_t before = runs_.size();
  const ResultCode code = DecodeRunList(runList, firstVcn, runs_);
  if (code != ERROR_SUCCESS) return code;
  // An extent's runs end with its last VCN (an empty one has none); runs past
  // it are no list that NTFS wrote.
  const bool pastLastVcn = runs_.size() != before && runs_.back().firstVcn + runs_.back().length - 1 > lastVcn;
  return pastLastVcn ? ERROR_FILE_CORRUPT : ERROR_SUCCESS;
}

bool RunMap::OnVolume(const DataRun& run) const {
  return run.sparse || clusterCount_ == 0 || ClustersOnVolume(run.lcn, run.length, clusterCount_);
}

VcnPlace RunMap::Find(std::uint64_t vcn) const {
  // Finds the first run starting after vcn, so only the run just before it can hold vcn. For runs
  // at 0 (length 4) and 4 (length 2), vcn 5 lands in the second run with within 1 and clustersLeft
  // 1.
  const auto after =
      std::upper_bound(runs_.begin(), runs_.end(), vcn, [](std::uint64_t v, const DataRun& run) { return v < run.firstVcn; });
  VcnPlace place;
  place.run = runs_.size();
  if (after == runs_.begin()) return place;
  const DataRun& run = *std::prev(after);
  const std::uint64_t within = vcn - run.firstVcn;
  // A vcn past the end of the last run stays unmapped, with run equal to the run count.
  if (within >= run.length) return place;
  place.run = static_cast<std::size_t>(std::prev(after) - runs_.begin());
  place.clustersLeft = run.length - within;
  if (run.sparse) {
    place.kind = VcnPlace::Kind::kSparse;
  } else if (!OnVolume(run)) {
    place.kind = VcnPlace::Kind::kOffVolume;
  } else {
    place.kind = VcnPlace::Kind::kStored;
    place.lcn = run.lcn + within;
  }
  return place;
}

}  // namespace velmora

#include "ntfs/compression_unit.h"

#include <algorithm>

namespace velmora {

ResultCode CompressionUnitMap::AddStored(std::uint64_t lcn, std::uint64_t count, CompressionUnit& unit) const {
  std::uint64_t end = 0;
  if (!CheckedAdd(lcn, count, end) || (clusterCount_ != 0 && end > clusterCount_)) return ERROR_FILE_CORRUPT;
  // Clusters that continue the previous range on the volume are read with it.
  if (!unit.stored.empty() && unit.stored.back().lcn + unit.stored.back().count == lcn) {
    unit.stored.back().count += count;
  } else {
    unit.stored.push_back(ClusterRange{lcn, count});
  }
  unit.storedClusters += count;
  return ERROR_SUCCESS;
}

ResultCode CompressionUnitMap::Map(std::uint64_t index, CompressionUnit& unit) {
  unit = CompressionUnit{};
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  if (!CheckedMul(index, unitClusters_, first) || !CheckedAdd(first, unitClusters_, end)) return ERROR_FILE_CORRUPT;
  // Run ends cannot overflow: DecodeRunList checks every VCN it reaches.
  while (cursor_ < runs_.size() && runs_[cursor_].firstVcn + runs_[cursor_].length <= first) ++cursor_;
  bool sparseSeen = false;
  for (std::size_t i = cursor_; i < runs_.size() && runs_[i].firstVcn < end; ++i) {
    const DataRun& run = runs_[i];
    const std::uint64_t from = std::max(run.firstVcn, first);
    const std::uint64_t to = std::min(run.firstVcn + run.length, end);
    if (run.sparse) {
      sparseSeen = true;
      continue;
    }
    // Compressed data always starts the unit; stored clusters after a hole are no form NTFS writes.
    if (sparseSeen) return ERROR_FILE_CORRUPT;
    const ResultCode code = AddStored(run.lcn + (from - run.firstVcn), to - from, unit);
    if (code != ERROR_SUCCESS) return code;
  }
  if (unit.storedClusters == 0) {
    unit.kind = UnitKind::kSparse;
  } else if (unit.storedClusters == unitClusters_ || !sparseSeen) {
    unit.kind = UnitKind::kStored;
  } else {
    unit.kind = UnitKind::kCompressed;
  }
  return ERROR_SUCCESS;
}

}  // namespace velmora

#include "ntfs/compression_unit.h"

#include <algorithm>

namespace velmora {

void CompressionUnitMap::AddStored(std::uint64_t lcn, std::uint64_t count, CompressionUnit& unit) {
  // Clusters that continue the previous range on the volume are read with it.
  if (!unit.stored.empty() && unit.stored.back().lcn + unit.stored.back().count == lcn) {
    unit.stored.back().count += count;
  } else {
    unit.stored.push_back(StoredRange{lcn, count});
  }
  unit.storedClusters += count;
}

ResultCode CompressionUnitMap::Map(std::uint64_t index, CompressionUnit& unit) {
  unit = CompressionUnit{};
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  if (!CheckedMul(index, unitClusters_, first) || !CheckedAdd(first, unitClusters_, end)) return ERROR_FILE_CORRUPT;
  run_ = runs_.Find(first).run;
  bool sparseSeen = false;
  for (std::uint64_t vcn = first; vcn < end;) {
    const VcnPlace place = runs_.Find(vcn);
    if (place.kind == VcnPlace::Kind::kUnmapped) break;
    const std::uint64_t count = std::min(place.clustersLeft, end - vcn);
    if (place.kind == VcnPlace::Kind::kSparse) {
      sparseSeen = true;
    } else if (sparseSeen || place.kind == VcnPlace::Kind::kOffVolume) {
      // Compressed data always starts the unit; stored clusters after a hole are no form NTFS writes.
      return ERROR_FILE_CORRUPT;
    } else {
      AddStored(place.lcn, count, unit);
    }
    vcn += count;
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

/*
 * Measures how much of a file's stored data lies in clusters the bitmap marks free, and turns the
 * result into the keys and texts shown to the user. ClusterCountsOf counts stored, in-use and
 * beyond-end clusters over each non-sparse run, and RecoverabilityOf reduces the sums to a state
 * and percent. Record rows take their runs from the drive; carved rows use the clusters their
 * pieces touch. An unloaded bitmap or data that cannot be placed gives the default kUnknown.
 */
#include "search/recoverability.h"

#include <algorithm>
#include <vector>

#include "ntfs/ntfs_drive.h"
#include "search/row_address.h"

namespace velmora {

namespace {

// free × 100 / total, rounded down, without overflow for any cluster count.
std::uint8_t PercentOf(std::uint64_t freeClusters, std::uint64_t total) {
  constexpr std::uint64_t kSafe = UINT64_MAX / 100;
  // Up to kSafe the product cannot overflow; past it the total is divided first. E.g. 3 free of 7
  // gives 300 / 7 = 42.
  const std::uint64_t percent = freeClusters <= kSafe ? freeClusters * 100 / total : freeClusters / (total / 100);
  // The clamp keeps the percent at most 100 even if more clusters were passed as free than in
  // total.
  return static_cast<std::uint8_t>(percent > 100 ? 100 : percent);
}

// The share of the stored runs' clusters that the bitmap marks free.
Recoverability Measure(const std::vector<DataRun>& runs, const ClusterBitmap& bitmap) {
  ClusterCounts counts;
  for (const DataRun& run : runs) {
    if (run.sparse) continue;
    counts += ClusterCountsOf(run.lcn, run.length, bitmap);
  }
  return RecoverabilityOf(counts);
}

// The clusters that a carved file's pieces touch, as runs.
std::vector<DataRun> ClustersOf(std::span<const FilePiece> pieces, std::uint64_t clusterSize) {
  std::vector<DataRun> runs;
  std::uint64_t vcn = 0;
  for (const FilePiece& piece : pieces) {
    // Empty pieces touch no cluster and are skipped, which also keeps length - 1 from wrapping.
    if (piece.length == 0) continue;
    const std::uint64_t first = piece.offset / clusterSize;
    // The cluster of the piece's last byte; e.g. offset 5000, length 4000 at 4096-byte clusters
    // touches clusters 1 to 2, a run of 2.
    const std::uint64_t last = (piece.offset + (piece.length - 1)) / clusterSize;
    runs.push_back({vcn, last - first + 1, first, false});
    vcn += last - first + 1;
  }
  return runs;
}

}  // namespace

ClusterCounts ClusterCountsOf(std::uint64_t firstLcn, std::uint64_t count, const ClusterBitmap& bitmap) {
  const std::uint64_t onDevice = bitmap.DeviceClusters();
  // Only the part inside the device is looked up in the bitmap; e.g. 1000 device clusters and 20
  // from cluster 990 give 10 inside and 10 beyond the end.
  const std::uint64_t inside = firstLcn >= onDevice ? 0 : std::min(count, onDevice - firstLcn);
  return {count, bitmap.CountInUse(firstLcn, inside), count - inside};
}

Recoverability RecoverabilityOf(ClusterCounts counts) {
  if (counts.beyondEnd != 0) {
    // Checked before inUse because clusters past the end cannot be tested; e.g. 10 stored, 3 in
    // use and 4 beyond give lost 7 and 30%.
    if (counts.beyondEnd >= counts.stored) return {RecoverabilityState::kBeyondEnd, 0};
    // min keeps lost from exceeding stored.
    const std::uint64_t lost = std::min(counts.stored, counts.inUse + counts.beyondEnd);
    return {RecoverabilityState::kPartlyBeyondEnd, PercentOf(counts.stored - lost, counts.stored)};
  }
  // Zero stored clusters, as for resident or empty data, land here as intact at 100, never
  // reaching a divide by zero.
  if (counts.inUse == 0) return {RecoverabilityState::kIntact, 100};
  if (counts.inUse >= counts.stored) return {RecoverabilityState::kOverwritten, 0};
  return {RecoverabilityState::kPartial, PercentOf(counts.stored - counts.inUse, counts.stored)};
}

Recoverability MeasureRecoverability(const StreamPlacement& placement, const ClusterBitmap& bitmap) {
  if (!bitmap.IsLoaded()) return {};
  // Measuring no runs gives zero counts and so intact.
  return placement.resident ? Measure({}, bitmap) : Measure(placement.runs.Runs(), bitmap);
}

Recoverability MeasureRowRecoverability(CNTFSDrive& drive, const RowAddress& address, const ClusterBitmap& bitmap) {
  if (!bitmap.IsLoaded()) return {};
  if (const std::optional<RecordAddress> record = address.Record()) {
    StreamPlacement placement;
    if (drive.EntryDataPlacement(*record, placement) != ERROR_SUCCESS) return {};
    return MeasureRecoverability(placement, bitmap);
  }
  // A zero cluster size would divide by zero in ClustersOf.
  if (drive.ClusterSize() == 0) return {};
  return Measure(ClustersOf(address.CarvedPieces(), drive.ClusterSize()), bitmap);
}

std::optional<std::uint64_t> FirstTakenCluster(const StreamPlacement& placement, const ClusterBitmap& bitmap) {
  if (placement.resident) return std::nullopt;
  for (const DataRun& run : placement.runs) {
    if (run.sparse) continue;
    const std::uint64_t end = run.lcn + run.length;
    // A result below end is the first in-use cluster of this run; runs are tried in file order, so
    // the earliest one wins.
    const std::uint64_t taken = bitmap.NextInUse(run.lcn, end);
    if (taken < end) return taken;
  }
  return std::nullopt;
}

bool ReachesBeyondEnd(const Recoverability& recoverability) {
  return recoverability.state == RecoverabilityState::kPartlyBeyondEnd ||
         recoverability.state == RecoverabilityState::kBeyondEnd;
}

const char* RecoverabilityStateKey(RecoverabilityState state) {
  switch (state) {
    case RecoverabilityState::kIntact:
      return "intact";
    case RecoverabilityState::kPartial:
      return "partial";
    case RecoverabilityState::kOverwritten:
      return "overwritten";
    case RecoverabilityState::kPartlyBeyondEnd:
      return "partly_beyond_end";
    case RecoverabilityState::kBeyondEnd:
      return "beyond_end";
    case RecoverabilityState::kUnknown:
      break;
  }
  // kUnknown, and any value outside the listed states, falls through to "unknown".
  return "unknown";
}

std::string RecoverabilityText(const Recoverability& recoverability) {
  const std::string percent = std::to_string(recoverability.percent) + "%";
  switch (recoverability.state) {
    case RecoverabilityState::kIntact:
      return percent + " recoverable";
    case RecoverabilityState::kPartial:
      return percent + " recoverable";
    case RecoverabilityState::kOverwritten:
      return percent + " recoverable (overwritten)";
    case RecoverabilityState::kPartlyBeyondEnd:
      return percent + " recoverable (partly beyond the end of the image)";
    case RecoverabilityState::kBeyondEnd:
      return percent + " recoverable (beyond the end of the image)";
    case RecoverabilityState::kUnknown:
      break;
  }
  return "unknown";
}

std::string RecoverablePercentText(const Recoverability& recoverability) {
  // Unknown writes an empty field rather than its stored percent of 0.
  if (recoverability.state == RecoverabilityState::kUnknown) return {};
  return std::to_string(recoverability.percent);
}

}  // namespace velmora

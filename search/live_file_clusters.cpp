/*
 * Tells the clusters of deleted files' data that live files also hold from those the bitmap only
 * marks in use. FindMarkedInUseOnly gathers the runs of rows that have some cluster in use. Build
 * walks every live entry once through ForEachLiveDataRun, keeping only the overlap with those
 * runs. MarkedInUseOnly then asks HoldsAny of each run. held_ must stay sorted and joined for the
 * binary searches to hold.
 */
#include "search/live_file_clusters.h"

#include <algorithm>
#include <optional>

#include "platform/resilient_read.h"
#include "search/recoverability.h"

namespace velmora {

void ForEachLiveDataRun(CNTFSDrive& drive, const std::function<void(std::uint64_t entry, const DataRun& run)>& visit) {
  StreamPlacement placement;
  // The loop has no bound of its own; it ends only on an end-of-MFT code or a gone device.
  for (std::uint64_t entry = 0;; ++entry) {
    bool inUse = false;
    const ResultCode code = drive.PeekEntry(entry, inUse);
    if (code == ERROR_NO_MORE_FILES || code == ERROR_HANDLE_EOF || IsDeviceGone(code)) break;
    // Any other error skips just that entry, as does an entry not in use or one whose data cannot
    // be placed.
    if (code != ERROR_SUCCESS || !inUse || drive.EntryDataPlacement(entry, placement) != ERROR_SUCCESS) continue;
    if (placement.resident) continue;
    for (const DataRun& run : placement.runs) {
      if (!run.sparse) visit(entry, run);
    }
  }
}

void LiveFileClusters::Build(CNTFSDrive& drive, std::vector<ClusterRange> wanted) {
  held_.clear();
  // The joined ranges are searched by End below, so they must be ordered.
  wanted = JoinRanges(std::move(wanted));
  if (wanted.empty()) return;
  ForEachLiveDataRun(drive, [&](std::uint64_t, const DataRun& run) {
    const std::uint64_t end = run.lcn + run.length;
    // The wanted ranges that end after the run begins, up to those past its end.
    auto at = std::ranges::upper_bound(wanted, run.lcn, {}, &ClusterRange::End);
    for (; at != wanted.end() && at->first < end; ++at) {
      // Each overlap is clipped to both the run and the range; e.g. a run of 50 from cluster 100
      // against wanted 90..120 keeps 20 clusters from 100.
      const std::uint64_t first = std::max(at->first, run.lcn);
      held_.push_back({first, std::min(at->End(), end) - first});
    }
  });
  // Runs of different live files can cover the same wanted range, so held_ is joined again before
  // it is searched.
  held_ = JoinRanges(std::move(held_));
}

bool LiveFileClusters::HoldsAny(const ClusterRange& range) const {
  // The first held range ending after range.first is the only one that can overlap; it does when
  // it starts before range.End().
  const auto at = std::ranges::upper_bound(held_, range.first, {}, &ClusterRange::End);
  return at != held_.end() && at->first < range.End();
}

bool LiveFileClusters::MarkedInUseOnly(const StreamPlacement& placement, const ClusterBitmap& bitmap) const {
  // Resident data, or data with no cluster in use, is never counted as marked in use only.
  if (!FirstTakenCluster(placement, bitmap)) return false;
  return std::ranges::none_of(placement.runs.Runs(), [this](const DataRun& run) {
    return !run.sparse && HoldsAny({run.lcn, run.length});
  });
}

std::vector<bool> FindMarkedInUseOnly(CNTFSDrive& drive, const ClusterBitmap& bitmap,
                                      const std::vector<const FoundRow*>& rows) {
  std::vector<bool> found(rows.size(), false);
  std::vector<std::optional<StreamPlacement>> placements(rows.size());
  std::vector<ClusterRange> wanted;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<RecordAddress> record = rows[i]->address.Record();
    StreamPlacement placement;
    if (!record || drive.EntryDataPlacement(*record, placement) != ERROR_SUCCESS ||
        !FirstTakenCluster(placement, bitmap)) {
      continue;
    }
    for (const DataRun& run : placement.runs) {
      if (!run.sparse) wanted.push_back({run.lcn, run.length});
    }
    placements[i] = std::move(placement);
  }
  // No row has a cluster in use, so the MFT walk is skipped and every answer stays false.
  if (wanted.empty()) return found;
  LiveFileClusters live;
  live.Build(drive, std::move(wanted));
  // Rows skipped above have no placement and stay false.
  for (std::size_t i = 0; i < rows.size(); ++i) found[i] = placements[i] && live.MarkedInUseOnly(*placements[i], bitmap);
  return found;
}

}  // namespace velmora

/*
 * Maps a cluster number to the live MFT entry whose data runs cover it, and from there to a file
 * path. Build collects every live data run into ranges sorted by first cluster. It must run before
 * OwnerOf, which searches those ranges. OverwrittenBy asks OwnerOf for the owner of the row's
 * first taken cluster; where no cluster is taken, it uses the store's later claimant instead.
 * EntryPath turns an owner entry into a path through the folder resolver.
 */
#include "search/cluster_owners.h"

#include <algorithm>

#include "ntfs/layout.h"
#include "search/live_file_clusters.h"
#include "search/recoverability.h"

namespace velmora {

void ClusterOwners::Build() {
  ranges_.clear();
  ForEachLiveDataRun(drive_, [this](std::uint64_t entry, const DataRun& run) {
    ranges_.push_back({run.lcn, run.length, entry});
  });
  std::ranges::sort(ranges_, {}, &Range::firstLcn);
}

std::optional<std::uint64_t> ClusterOwners::OwnerOf(std::uint64_t lcn) const {
  // upper_bound gives the first range that starts past lcn, so each step back reaches a range that
  // starts at or before it, and the unsigned difference below cannot wrap. For a range {100, 10},
  // lcn 105 gives 5 < 10, which is a hit.
  auto after = std::ranges::upper_bound(ranges_, lcn, {}, &Range::firstLcn);
  // Ranges may overlap where records disagree; the nearest ones before are looked at.
  for (int looked = 0; after != ranges_.begin() && looked < 8; ++looked) {
    --after;
    if (lcn - after->firstLcn < after->count) return after->entry;
  }
  return std::nullopt;
}

std::string ClusterOwners::OverwrittenBy(const FoundRow& row, const ClusterBitmap& bitmap) {
  if (row.recoverability.state != RecoverabilityState::kPartial &&
      row.recoverability.state != RecoverabilityState::kOverwritten) {
    return {};
  }
  StreamPlacement placement;
  if (drive_.EntryDataPlacement(row.entryNumber, placement) != ERROR_SUCCESS) return {};
  const auto taken = FirstTakenCluster(placement, bitmap);
  if (!taken) {
    const FoundRow* later = row.Origin() == RowOrigin::kMft ? rows_.LaterClaimantOf(row.entryNumber) : nullptr;
    if (later == nullptr) return {};
    const std::string& folder = rows_.Folder(later->folderId);
    return folder.empty() ? later->fileName : folder + "/" + later->fileName;
  }
  const auto owner = OwnerOf(*taken);
  return owner ? EntryPath(*owner) : std::string();
}

std::string ClusterOwners::EntryPath(std::uint64_t entry) {
  ENTRYINFO info;
  if (drive_.GetEntryInfo(entry, info) != ERROR_SUCCESS) return {};
  if (info.BaseReference != 0) {
    const std::uint64_t base = info.BaseReference & ntfs_layout::kEntryNumberMask;
    if (base == entry || drive_.GetEntryInfo(base, info) != ERROR_SUCCESS) return {};
  }
  const std::string folder = paths_.PathFor(info.ParentReference);
  return folder.empty() ? info.FileName : folder + "/" + info.FileName;
}

}  // namespace velmora

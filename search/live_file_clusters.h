#pragma once
// The clusters that live files' data holds: what tells a deleted file's
// clusters that another file now uses from clusters that the volume only
// marks in use (as one not cleanly unmounted can).
#include <functional>
#include <vector>

#include "ntfs/cluster_bitmap.h"
#include "ntfs/ntfs_drive.h"
#include "search/cluster_ranges.h"
#include "search/found_row.h"

namespace velmora {

// Calls `visit(entry, run)` for each stored run of the unnamed data of every
// in-use MFT entry, in entry order: one walk over the MFT. Entries that
// cannot be read are passed over; the walk ends where the MFT or the device
// does.
void ForEachLiveDataRun(CNTFSDrive& drive, const std::function<void(std::uint64_t entry, const DataRun& run)>& visit);

// Of the clusters asked about, those that live files' data holds. Only those
// are kept, so memory grows with the files asked about, not with the volume.
// Clusters that only other attributes hold (folder indexes, named streams)
// count as held by none.
class LiveFileClusters {
 public:
  // Walks the MFT once, keeping the live files' clusters within `wanted`.
  void Build(CNTFSDrive& drive, std::vector<ClusterRange> wanted);
  // Whether a live file holds any cluster of `range`.
  bool HoldsAny(const ClusterRange& range) const;
  // Whether the clusters of `placement` that the bitmap marks in use are
  // held by no live file: the volume marks them in use, and that is all
  // that is known. False where the bitmap marks none in use.
  bool MarkedInUseOnly(const StreamPlacement& placement, const ClusterBitmap& bitmap) const;

 private:
  std::vector<ClusterRange> held_;  // sorted, joined
};

// For each of `rows` (files of the volume that `drive` mounts), whether the
// clusters of its data that the bitmap marks in use are held by no live
// file; false for a row whose data cannot be placed. Walks the MFT once,
// only when some row has clusters in use.
std::vector<bool> FindMarkedInUseOnly(CNTFSDrive& drive, const ClusterBitmap& bitmap,
                                      const std::vector<const FoundRow*>& rows);

}  // namespace velmora

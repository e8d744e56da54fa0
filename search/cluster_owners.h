#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ntfs/cluster_bitmap.h"
#include "ntfs/ntfs_drive.h"
#include "search/folder_paths.h"
#include "search/found_row.h"

namespace velmora {

// Which live file holds a cluster: the clusters of every in-use entry's
// unnamed data stream, gathered in one walk over the MFT into ranges sorted
// by cluster. Built only when asked for, since the walk reads every record.
// Clusters that only other attributes hold (folder indexes, named streams)
// have no owner here.
class ClusterOwners {
 public:
  ClusterOwners(CNTFSDrive& drive, RowStore& store) : drive_(drive), rows_(store), paths_(drive, store) {}

  // Walks the MFT; the entries that cannot be read are passed over.
  void Build();
  // The entry whose data holds cluster `lcn`, if any.
  std::optional<std::uint64_t> OwnerOf(std::uint64_t lcn) const;
  // The path of the live file that holds the first of `row`'s clusters
  // (in file order) that the bitmap marks in use; where the bitmap marks
  // none, the deleted file written later into its clusters (the store's
  // later claimant); empty when neither is known.
  std::string OverwrittenBy(const FoundRow& row, const ClusterBitmap& bitmap);

 private:
  struct Range {
    std::uint64_t firstLcn;
    std::uint64_t count;
    std::uint64_t entry;
  };

  // The folder path and name of entry `entry` (its base entry for an extension record).
  std::string EntryPath(std::uint64_t entry);

  CNTFSDrive& drive_;
  const RowStore& rows_;
  FolderPathResolver paths_;
  std::vector<Range> ranges_;
};

}  // namespace velmora

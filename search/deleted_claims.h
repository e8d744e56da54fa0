#pragma once
// Clusters that two deleted files claim. The bitmap frees a deleted file's
// clusters; another file may take them, be deleted in turn, and free them
// again. The bitmap then calls both files' clusters free, yet the clusters
// hold the bytes of the file written there last. The walk notes each
// deleted row's stored runs here; once it has ended, Settle finds the
// clusters that several rows claim and takes them from all but the latest.
#include <cstdint>
#include <vector>

#include "ntfs/cluster_bitmap.h"
#include "ntfs/stream_placement.h"
#include "search/row_store.h"

namespace velmora {

// Which of two deleted records was written later: by their log sequence
// numbers where both carry one, otherwise by their MFT change times.
struct RecordAge {
  std::uint64_t logSequenceNumber = 0;
  std::uint64_t mftChangeTime = 0;

  bool OlderThan(const RecordAge& other) const;
};

class DeletedClaims {
 public:
  // Notes the stored runs of row `rowIndex` of the store, whose record
  // carries `logSequenceNumber` (its MFT change time is the row's).
  void Add(std::size_t rowIndex, std::uint64_t logSequenceNumber, const StreamPlacement& placement);
  // Takes the clusters that a later row claims too from every earlier row:
  // such a row's recoverability is measured again with them counted as
  // taken, and the store notes the later row. Forgets the claims.
  void Settle(RowStore& rows, const ClusterBitmap& bitmap);

 private:
  // One run, kept small: a listing notes one or more for every deleted file.
  struct Claim {
    std::uint64_t firstLcn;
    std::uint64_t logSequenceNumber;
    std::uint32_t length;
    std::uint32_t row;

    std::uint64_t EndLcn() const { return firstLcn + length; }
  };
  // A row that lost clusters to a later one: how many, and to which.
  struct Loss {
    std::uint32_t row;
    std::uint64_t clusters;
    std::uint32_t laterRow;
  };

  // Finds the losses among the claims [first, last), which overlap in a chain.
  void SettleGroup(std::size_t first, std::size_t last, const RowStore& rows, const ClusterBitmap& bitmap,
                   std::vector<Loss>& losses) const;

  std::vector<Claim> claims_;
};

}  // namespace velmora

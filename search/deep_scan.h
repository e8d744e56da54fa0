#pragma once
// The deep listing: files of an earlier file system whose MFT records still
// lie on the volume outside its MFT (a quick format, a damaged MFT). Their
// records are found by reading the volume's clusters a large chunk at a time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ntfs/ntfs_drive.h"
#include "ntfs/record_finder.h"
#include "search/cluster_ranges.h"
#include "search/row_store.h"

namespace velmora {

class ClusterBitmap;

// The clusters a deep listing reads, visited in order until the visitor
// answers false: a walk, so that a bitmap's free stretches are never all held.
using ClusterVisitor = std::function<bool(const ClusterRange& range)>;
using ClusterArea = std::function<void(const ClusterVisitor& visit)>;

// Every cluster of the volume.
ClusterArea WholeVolume(const CNTFSDrive& drive);
// The clusters that the volume's bitmap marks free.
ClusterArea FreeClusters(const ClusterBitmap& bitmap);
// What a deep listing reads of `unused`: its clusters within the volume but
// not those that hold the MFT's records, then the MFT's clusters past its
// initialized size (which hold whatever was there before).
ClusterArea DeepScanArea(const CNTFSDrive& drive, ClusterArea unused);

// What a deep listing reports while it reads; every callback is optional.
struct DeepScanCallbacks {
  // A row was added to the store (its index there). Rows are added at the
  // end, once the folders among the records found are known.
  std::function<void(std::size_t rowIndex)> onRow;
  // Bytes read of all to read and records found so far, after each chunk.
  std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesFound)> onBytesDone;
  // Tested between chunks; when set, the reading stops and what was found is listed.
  const std::atomic<bool>* abortRequested = nullptr;
};

struct DeepScanOutcome {
  ResultCode code = ERROR_SUCCESS;  // the device's code when it went away
  bool aborted = false;
  bool deviceGone = false;
  std::uint64_t bytesTotal = 0;
  std::uint64_t bytesDone = 0;
  std::uint64_t unreadableBytes = 0;  // passed over: they could not be read
  std::uint64_t recordsFound = 0;     // valid records outside the MFT
  std::uint64_t copiesPassedOver = 0;  // records the MFT holds, or found twice
  std::uint64_t rowsAdded = 0;
};

// Finds records in the given clusters and appends a row to `rows` for each
// named plain file among them (in use or not, as the normal listing decides
// what a plain file is), after the rows already there. A found row has
// origin kFound, its record's offset, its folder path resolved among the
// folders found (the root stays the root; a folder not found starts the
// path with "?"), and an entry number of its own past the MFT's last entry.
// A record that the MFT holds (same number, sequence number and name as the
// MFT's entry), or one found twice, is listed once. The MFT's first entries
// (the file system's own files) are never listed.
class DeepScan {
 public:
  static constexpr std::uint64_t kChunkBytes = 8U << 20;

  DeepScan(CNTFSDrive& drive, RowStore& rows) : drive_(drive), rows_(rows) {}

  DeepScanOutcome Run(const ClusterArea& area, const DeepScanCallbacks& callbacks);

 private:
  // Reads one stretch a chunk at a time; false when the reading ends there.
  bool ReadRange(const ClusterRange& range, std::vector<std::byte>& buffer, RecordFinder& finder,
                 const RecordFinder::FoundSink& sink, const DeepScanCallbacks& callbacks, DeepScanOutcome& outcome,
                 const std::function<std::uint64_t()>& filesFound);

  CNTFSDrive& drive_;
  RowStore& rows_;
};

}  // namespace velmora

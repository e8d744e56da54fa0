#pragma once
// How NTFS stores one compression unit of a compressed stream, read from
// the stream's runs. The runs say it: a unit with no stored cluster is all
// zeros, a unit stored in full holds its data as it is, and a unit whose
// stored clusters are followed by sparse ones holds LZNT1 data in the stored
// clusters.
#include <cstdint>
#include <vector>

#include "ntfs/run_map.h"
#include "platform/result_code.h"

namespace velmora {

enum class UnitKind { kSparse, kStored, kCompressed };

// Clusters of a unit that lie one after another on the volume.
struct StoredRange {
  std::uint64_t lcn = 0;
  std::uint64_t count = 0;

  bool operator==(const StoredRange&) const = default;
};

struct CompressionUnit {
  UnitKind kind = UnitKind::kSparse;
  // The unit's stored clusters in VCN order; several ranges when fragmented.
  std::vector<StoredRange> stored;
  std::uint64_t storedClusters = 0;
};

// Walks a stream's runs one compression unit at a time.
class CompressionUnitMap {
 public:
  CompressionUnitMap(const RunMap& runs, std::uint64_t unitClusters) : runs_(runs), unitClusters_(unitClusters) {}

  // The unit that starts at VCN index × unit size. VCNs past the last run
  // count as not stored: the runs of a stored last unit may stop at the end
  // of the data. A stored cluster after a sparse one, or in a run that leaves
  // the volume, gives ERROR_FILE_CORRUPT.
  ResultCode Map(std::uint64_t index, CompressionUnit& unit);
  // The index of the run the last Map call started in, to tell when reading
  // moves on to another run.
  std::size_t RunIndex() const { return run_; }

 private:
  static void AddStored(std::uint64_t lcn, std::uint64_t count, CompressionUnit& unit);

  const RunMap& runs_;
  std::uint64_t unitClusters_;
  std::size_t run_ = 0;
};

}  // namespace velmora

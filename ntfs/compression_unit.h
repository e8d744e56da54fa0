#pragma once
// How NTFS stores one compression unit of a compressed stream, read from
// the stream's runs. The runs say it: a unit with no stored cluster is all
// zeros, a unit stored in full holds its data as it is, and a unit whose
// stored clusters are followed by sparse ones holds LZNT1 data in the stored
// clusters.
#include <cstdint>
#include <vector>

#include "ntfs/run_list.h"
#include "platform/result_code.h"

namespace velmora {

enum class UnitKind { kSparse, kStored, kCompressed };

struct ClusterRange {
  std::uint64_t lcn = 0;
  std::uint64_t count = 0;

  bool operator==(const ClusterRange&) const = default;
};

struct CompressionUnit {
  UnitKind kind = UnitKind::kSparse;
  // The unit's stored clusters in VCN order; several ranges when fragmented.
  std::vector<ClusterRange> stored;
  std::uint64_t storedClusters = 0;
};

// Walks joined runs (contiguous from VCN 0, as StreamReader::JoinRuns gives
// them) one compression unit at a time.
class CompressionUnitMap {
 public:
  // `clusterCount` is the volume's (0 when unknown), which every stored
  // cluster must lie below.
  CompressionUnitMap(const std::vector<DataRun>& runs, std::uint64_t unitClusters, std::uint64_t clusterCount)
      : runs_(runs), unitClusters_(unitClusters), clusterCount_(clusterCount) {}

  // The unit that starts at VCN index × unit size. Call with rising indexes.
  // VCNs past the last run count as not stored: the runs of a stored last
  // unit may stop at the end of the data. A stored cluster after a sparse
  // one, or one past the volume, gives ERROR_FILE_CORRUPT.
  ResultCode Map(std::uint64_t index, CompressionUnit& unit);
  // The index of the run the last Map call started in, to tell when reading
  // moves on to another run.
  std::size_t RunIndex() const { return cursor_; }

 private:
  ResultCode AddStored(std::uint64_t lcn, std::uint64_t count, CompressionUnit& unit) const;

  const std::vector<DataRun>& runs_;
  std::uint64_t unitClusters_;
  std::uint64_t clusterCount_;
  std::size_t cursor_ = 0;
};

}  // namespace velmora

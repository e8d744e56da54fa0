#pragma once
// A non-resident stream's runs, decoded and checked in one place: the run
// list of each extent (attribute record) is decoded, must end within the
// extent's last VCN and continue the extent before it; each stored run is
// weighed against the volume's clusters. Every reader of a stream's clusters
// looks its VCNs up here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ntfs/run_list.h"
#include "platform/result_code.h"

namespace velmora {

struct DataStream;

// Whether `count` clusters from `lcn` on lie within a volume of
// `clusterCount` clusters.
bool ClustersOnVolume(std::uint64_t lcn, std::uint64_t count, std::uint64_t clusterCount);

// Where one VCN of a stream lies, as RunMap::Find tells it.
struct VcnPlace {
  enum class Kind : std::uint8_t {
    kStored,     // in cluster `lcn` of the volume
    kSparse,     // not stored: it reads as zeros
    kOffVolume,  // in a run that leaves the volume: damage
    kUnmapped,   // past the last run
  };
  Kind kind = Kind::kUnmapped;
  std::uint64_t lcn = 0;           // kStored: the cluster that holds the VCN
  std::uint64_t clustersLeft = 0;  // of its run, from this VCN on; 0 when unmapped
  std::size_t run = 0;             // the index of its run; the run count when unmapped
};

class RunMap {
 public:
  RunMap() = default;

  // Decodes the extents of a non-resident `stream` into `map` (replaced), in
  // VCN order, for a volume of `clusterCount` clusters (0: not known, and no
  // run is weighed against it). ERROR_FILE_CORRUPT for a resident or damaged
  // extent, a run list that does not decode, a run that ends past its
  // extent's last VCN, or extents that do not continue one another; the runs
  // joined before the fault stay in `map`.
  static ResultCode Decode(const DataStream& stream, std::uint64_t clusterCount, RunMap& map);

  const std::vector<DataRun>& Runs() const { return runs_; }
  std::vector<DataRun>::const_iterator begin() const { return runs_.begin(); }
  std::vector<DataRun>::const_iterator end() const { return runs_.end(); }
  bool empty() const { return runs_.empty(); }
  // The VCNs that the runs cover, from 0.
  std::uint64_t VcnCount() const { return runs_.empty() ? 0 : runs_.back().firstVcn + runs_.back().length; }

  // Whether the run's clusters lie within the volume: always for a sparse
  // run, and where the volume's size is not known.
  bool OnVolume(const DataRun& run) const;
  // Where `vcn` lies.
  VcnPlace Find(std::uint64_t vcn) const;

 private:
  ResultCode Append(ByteSpan runList, std::uint64_t firstVcn, std::uint64_t lastVcn);

  std::vector<DataRun> runs_;
  std::uint64_t clusterCount_ = 0;
};

}  // namespace velmora

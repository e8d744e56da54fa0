#pragma once
#include <cstdint>
#include <vector>

#include "ntfs/run_map.h"

namespace velmora {

// Where a data stream lies: its value inside the record (resident), or the
// clusters of its runs, joined in VCN order across extension records. Sparse
// runs (the unstored parts of a sparse or compressed stream) are kept as
// such, so the stored clusters are the runs that are not sparse.
struct StreamPlacement {
  bool resident = false;
  std::vector<std::byte> residentValue;
  std::uint64_t size = 0;   // the real size in bytes
  std::uint16_t flags = 0;  // the first extent's attribute flags
  RunMap runs;
};

}  // namespace velmora

#pragma once
#include <cstdint>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/result_code.h"

namespace velmora {

// One run of a non-resident value: `length` clusters from `firstVcn` on,
// stored from cluster `lcn` of the volume, or not stored at all (sparse).
struct DataRun {
  std::uint64_t firstVcn = 0;
  std::uint64_t length = 0;
  std::uint64_t lcn = 0;
  bool sparse = false;

  bool operator==(const DataRun&) const = default;
};

// Decodes a data run list whose first run starts at `firstVcn`, appending to
// `runs`. A field wider than 8 bytes, a zero length, a cluster number that
// leaves 0 to 2^63, VCN overflow, or a list without its end byte gives
// ERROR_FILE_CORRUPT. A run whose offset field is empty is sparse.
ResultCode DecodeRunList(ByteSpan runList, std::uint64_t firstVcn, std::vector<DataRun>& runs);

}  // namespace velmora

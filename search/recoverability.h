#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ntfs/cluster_bitmap.h"
#include "ntfs/stream_placement.h"

namespace velmora {

class CNTFSDrive;
class RowAddress;

// How much of a deleted file's data the volume has not given to other files.
enum class RecoverabilityState : std::uint8_t {
  kUnknown,      // the bitmap or the file's runs could not be read
  kIntact,       // none of its clusters is in use
  kPartial,      // some are
  kOverwritten,  // every one is
  // Some of its clusters lie past the end of the device (an image cut
  // short), the rest as measured; the percent is of those still readable
  // and free.
  kPartlyBeyondEnd,
  kBeyondEnd,  // every one lies past the end of the device
};

// What a row carries of it: the state and the share of free clusters in
// whole percent, rounded down (0 when unknown).
struct Recoverability {
  RecoverabilityState state = RecoverabilityState::kUnknown;
  std::uint8_t percent = 0;
};

// A stream's stored clusters (runs that are not sparse), how many of those
// on the device are taken, and how many lie past its end.
struct ClusterCounts {
  std::uint64_t stored = 0;
  std::uint64_t inUse = 0;
  std::uint64_t beyondEnd = 0;

  ClusterCounts& operator+=(const ClusterCounts& more) {
    stored += more.stored;
    inUse += more.inUse;
    beyondEnd += more.beyondEnd;
    return *this;
  }
};

// The counts of the `count` clusters from `firstLcn` on, against the bitmap
// and the clusters that its device holds.
ClusterCounts ClusterCountsOf(std::uint64_t firstLcn, std::uint64_t count, const ClusterBitmap& bitmap);

// The state and percent of stored clusters of which `inUse` are taken and
// `beyondEnd` cannot be read.
Recoverability RecoverabilityOf(ClusterCounts counts);

// Measures a stream against the bitmap: the stored clusters (runs that are
// not sparse) that the bitmap marks free. Resident and empty data is intact.
Recoverability MeasureRecoverability(const StreamPlacement& placement, const ClusterBitmap& bitmap);

// Measures the file of a row at `address` on the volume that `drive` mounts:
// its record's data as placed by the reader, or a carved file's pieces (the
// clusters they touch). Unknown where the bitmap was not loaded or the data
// cannot be placed.
Recoverability MeasureRowRecoverability(CNTFSDrive& drive, const RowAddress& address, const ClusterBitmap& bitmap);

// The first cluster of the stream, in file order, that the bitmap marks in
// use, if any.
std::optional<std::uint64_t> FirstTakenCluster(const StreamPlacement& placement, const ClusterBitmap& bitmap);

// Whether some of the file's clusters lie past the end of the device.
bool ReachesBeyondEnd(const Recoverability& recoverability);

// The command line's key for a state: "intact", "partial", "overwritten",
// "partly_beyond_end", "beyond_end", "unknown".
const char* RecoverabilityStateKey(RecoverabilityState state);
// The window's text: "100% recoverable", "60% recoverable", "0% recoverable
// (overwritten)", "40% recoverable (partly beyond the end of the image)",
// "0% recoverable (beyond the end of the image)", "unknown".
std::string RecoverabilityText(const Recoverability& recoverability);
// The percent as the command line writes it: empty when unknown.
std::string RecoverablePercentText(const Recoverability& recoverability);

}  // namespace velmora

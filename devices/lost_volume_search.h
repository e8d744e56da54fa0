#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "devices/drive_packet.h"
#include "devices/found_volume.h"
#include "platform/raw_device.h"

namespace velmora {

enum class SearchDepth {
  kQuick,  // the places where partitioning tools put volumes (see QuickSearchPlan)
  kDeep,   // every sector of the disk, read in large sequential chunks
};

// How far a search has got. bytesDone is the disk position up to which every
// place the search looks at has been looked at.
struct LostVolumeSearchProgress {
  std::uint64_t bytesDone = 0;
  std::uint64_t bytesTotal = 0;
  std::size_t volumesFound = 0;

  unsigned Percent() const;
};

struct LostVolumeSearchOptions {
  SearchDepth depth = SearchDepth::kQuick;
  // The disk's partitions as its tables list them, to tell which volumes no
  // entry points at. Read from the disk (ScanPartitions) when not given.
  std::optional<std::vector<DRIVEPACKET>> partitions;
  // Told of the progress a few times a second, and once at the end.
  std::function<void(const LostVolumeSearchProgress&)> onProgress;
  // Told of each volume when it is first found.
  std::function<void(const FoundVolume&)> onFound;
  // Set from another thread to stop the search; it is checked between reads,
  // each of which is kept to a fraction of a second.
  const std::atomic<bool>* abortRequested = nullptr;
};

struct LostVolumeSearchResult {
  // Every volume found, in the order of their start sectors, whether a
  // partition entry points at it or not.
  std::vector<FoundVolume> volumes;
  // The search stopped before the disk's end: it was asked to, or the device
  // went away (then `code` says why).
  bool cutShort = false;
  ResultCode code = ERROR_SUCCESS;
  // How far it got, in bytes from the disk's start.
  std::uint64_t bytesSearched = 0;
  // Areas that could not be read and were passed over.
  std::uint64_t unreadableAreas = 0;
  std::uint64_t unreadableBytes = 0;
};

// Searches a whole disk (or disk image) for NTFS volumes by their boot
// sectors and backup boot sectors. A boot sector counts only when its fields
// are sane and the volume's MFT record 0 checks out at the place it names
// (CheckNtfsVolume); a volume met through both its boot sectors is listed
// once. Unreadable areas are passed over and counted. Never writes.
LostVolumeSearchResult SearchLostVolumes(RawDevice& disk, const LostVolumeSearchOptions& options);

}  // namespace velmora

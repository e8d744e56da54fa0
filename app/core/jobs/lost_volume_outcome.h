#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/file_system_choice.h"
#include "devices/drive_packet.h"
#include "devices/lost_volume_search.h"

namespace velmora {

// What the user asked for when choosing "Search for lost volumes…".
struct LostVolumeRequest {
  std::string diskPath;  // the disk, or disk image, chosen in step 1
  SearchDepth depth = SearchDepth::kQuick;
  // The volumes its partition tables list, which are not listed again.
  std::vector<DRIVEPACKET> partitions;
};

// How a search for lost volumes ended.
struct LostVolumeOutcome {
  std::string diskPath;
  SearchDepth depth = SearchDepth::kQuick;
  std::string problem;  // plain words when the disk could not be opened
  std::uint64_t diskBytes = 0;
  // The volumes that no partition entry points at, by their start sectors,
  // as items of the file-system list.
  std::vector<FileSystemChoice> lost;
  LostVolumeSearchResult search;  // how far it got; its volumes are in `lost`
};

}  // namespace velmora

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/file_system_choice.h"
#include "app/core/progress_state.h"
#include "app/core/worker_component.h"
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

// The lost-volume search worker's pass: searches the chosen disk, showing
// how far it has got, and hands what it found to the window. "Abort
// list-making" stops it; the volumes found until then are kept.
class LostVolumeJob {
 public:
  // Runs on the window thread; false once the window is closing.
  using Deliver = std::function<bool(const LostVolumeOutcome&)>;

  LostVolumeJob(ProgressState& progress, const LostVolumeRequest& request, Deliver deliver)
      : progress_(progress), request_(request), deliver_(std::move(deliver)) {}

  void Run(WorkerComponent& component);

 private:
  LostVolumeOutcome Search();

  ProgressState& progress_;
  const LostVolumeRequest& request_;
  Deliver deliver_;
};

// The progress bar's caption while a search runs.
std::string LostVolumeSearchCaption(SearchDepth depth);
// How far a search has got: "1.2 GiB of 64.0 GiB searched (1%), 2 NTFS volumes found".
std::string LostVolumeProgressText(const LostVolumeSearchProgress& progress);
// What the status line says once a search has ended.
std::string LostVolumeOutcomeText(const LostVolumeOutcome& outcome);

}  // namespace velmora

#pragma once
#include <string>

#include "app/core/jobs/lost_volume_outcome.h"
#include "app/core/jobs/worker_job.h"
#include "devices/lost_volume_search.h"

namespace velmora {

// The lost-volume search worker's pass: searches the disk that the window's
// request names, showing how far it has got, and hands what it found to the
// window. "Abort list-making" stops it; the volumes found until then are kept.
class LostVolumeJob final : public WorkerJob {
 public:
  using WorkerJob::WorkerJob;

 private:
  void Pass() override;
  LostVolumeOutcome Search();
};

// The progress bar's caption while a search runs.
std::string LostVolumeSearchCaption(SearchDepth depth);
// How far a search has got: "1.2 GiB of 64.0 GiB searched (1%), 2 NTFS volumes found".
std::string LostVolumeProgressText(const LostVolumeSearchProgress& progress);
// What the status line says once a search has ended.
std::string LostVolumeOutcomeText(const LostVolumeOutcome& outcome);

}  // namespace velmora

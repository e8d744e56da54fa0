#pragma once
#include "app/core/jobs/worker_job.h"

namespace velmora {

// The name-search worker's pass ("Search in names"): empties the result list
// and fills it again from the master list with the search box's text. It
// never reads the disk.
class NameSearchJob final : public WorkerJob {
 public:
  using WorkerJob::WorkerJob;

 private:
  void Pass() override;
};

}  // namespace velmora

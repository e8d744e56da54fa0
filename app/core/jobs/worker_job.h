#pragma once
#include "app/core/main_form_state.h"
#include "app/core/workers/worker_component.h"
#include "app/core/workers/worker_controls.h"

namespace velmora {

// A long command of the window, run as one pass on a worker's thread. Every
// job is made alike, from the window's state and its controls as the workers
// reach them, and run by its worker component's handler; a job ends its
// component's run, however the pass ends.
class WorkerJob {
 public:
  WorkerJob(MainFormState& state, WorkerControls& controls) : state_(state), controls_(controls) {}
  virtual ~WorkerJob() = default;
  WorkerJob(const WorkerJob&) = delete;
  WorkerJob& operator=(const WorkerJob&) = delete;

  // The component's handler.
  void Run(WorkerComponent& component) {
    component.Terminate();  // one pass, however it ends
    Pass();
  }

 protected:
  virtual void Pass() = 0;

  MainFormState& state_;
  WorkerControls& controls_;
};

}  // namespace velmora

/*
 * Starts the handler on its own thread and reruns it until Terminate is set, then clears running_
 * and calls the finished notice.
 */
#include "app/core/workers/worker_component.h"

namespace velmora {

WorkerComponent::WorkerComponent(Handler handler, FinishedNotice onFinished)
    : handler_(std::move(handler)), onFinished_(std::move(onFinished)) {}

WorkerComponent::~WorkerComponent() { Stop(); }

bool WorkerComponent::Start() {
  if (IsRunning()) return false;
  // Assigning to a still-joinable std::thread calls std::terminate, so an ended thread is joined
  // first.
  if (thread_.joinable()) thread_.join();  // ended already, or about to
  terminated_.store(false);
  running_.store(true, std::memory_order_release);
  thread_ = std::thread(&WorkerComponent::Run, this);
  return true;
}

void WorkerComponent::Stop() {
  Terminate();
  if (thread_.joinable()) thread_.join();
}

void WorkerComponent::Run() {
  do {
    handler_(*this);
  } while (!terminated_.load());
  running_.store(false, std::memory_order_release);
  if (onFinished_) onFinished_();
}

}  // namespace velmora

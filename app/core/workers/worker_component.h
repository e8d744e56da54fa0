#pragma once
#include <atomic>
#include <functional>
#include <thread>

namespace velmora {

// Runs one long command on a thread of its own, one pass per Start:
// - Start makes a new thread when the component has none or its last one has
//   ended; while a thread runs, Start does nothing.
// - The thread runs the handler, and runs it again, until the handler has
//   called Terminate on its component; a handler calls it once its main work
//   is done, and the thread ends when that pass returns.
// - Stop, and the destructor, ask the thread to terminate and wait for it.
// Start, Stop and the destructor are called from the window thread only.
class WorkerComponent {
 public:
  using Handler = std::function<void(WorkerComponent&)>;
  // Called on the worker's thread once the thread no longer counts as running.
  using FinishedNotice = std::function<void()>;

  explicit WorkerComponent(Handler handler, FinishedNotice onFinished = {});
  ~WorkerComponent();
  WorkerComponent(const WorkerComponent&) = delete;
  WorkerComponent& operator=(const WorkerComponent&) = delete;

  // True when a new pass was started.
  bool Start();
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  bool IsRunning() const { return running_.load(std::memory_order_acquire); }
  // Terminate, then wait until the thread has ended. The caller must make
  // sure the handler cannot wait for the caller meanwhile.
  void Stop();

 private:
  void Run();

  Handler handler_;
  FinishedNotice onFinished_;
  std::atomic<bool> running_{false};
  std::atomic<bool> terminated_{false};
  std::thread thread_;
};

}  // namespace velmora

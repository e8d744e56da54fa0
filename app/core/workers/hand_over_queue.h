#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

// Carries changes from worker threads to the window thread. A worker's change
// is queued and the window thread runs the queue, in order, when its event
// loop gets to it; the worker waits until its change has run.
//
// The queue knows no toolkit: after queuing it calls `wake`, which makes the
// window's event loop call RunQueue soon (an eventfd it watches, a message
// posted to its window). Everything the two threads share passes this class's
// own mutex, which thread checkers see.
//
// Close, on the window thread, refuses every change from then on and releases
// the workers that wait, so the window can close while a worker runs and then
// wait for that worker without either waiting for the other.
class HandOverQueue {
 public:
  // Made on the window thread. `wake` is called on the worker's thread, with
  // no lock held, once per queued change.
  explicit HandOverQueue(std::function<void()> wake);
  ~HandOverQueue();
  HandOverQueue(const HandOverQueue&) = delete;
  HandOverQueue& operator=(const HandOverQueue&) = delete;

  // From a worker: runs `change` on the window thread and waits until it has
  // run. False, without running it, once closed. A change must not open a
  // dialog or otherwise run an event loop of its own. Called on the window
  // thread itself, it runs `change` at once.
  bool Run(const std::function<void()>& change);
  // From a worker: queues `change` for the window thread and does not wait.
  void Post(std::function<void()> change);

  // On the window thread: runs every queued change, in order.
  void RunQueue();

  void Close();
  bool IsClosed() const;

 private:
  // Where a waiting worker's change stands; lives on that worker's stack.
  struct WaitState {
    bool started = false;
    bool done = false;
  };
  struct Call {
    std::function<void()> owned;                    // a posted change
    const std::function<void()>* waited = nullptr;  // a change whose worker waits
    WaitState* progress = nullptr;
  };

  void Enqueue(Call call);

  std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Call> queue_;
  bool closed_ = false;
  std::thread::id windowThread_;
};

}  // namespace velmora

#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <QObject>

class QSocketNotifier;

namespace velmora {

// Carries changes from worker threads to the window thread. A worker's change
// is queued and the window thread runs the queue, in order, as soon as its
// event loop gets to it; the worker waits until its change has run.
//
// Close, on the window thread, refuses every change from then on and releases
// the workers that wait, so the window can close while a worker runs and then
// wait for that worker without either waiting for the other.
//
// The queue wakes the window thread through an eventfd, not through Qt's event
// queue, so that everything the two threads share passes this class's own
// mutex (which thread checkers see).
class WindowHandOver : public QObject {
  Q_OBJECT

 public:
  explicit WindowHandOver(QObject* parent = nullptr);
  ~WindowHandOver() override;

  // From a worker: runs `change` on the window thread and waits until it has
  // run. False, without running it, once closed. A change must not open a
  // dialog or otherwise run an event loop of its own. Called on the window
  // thread itself, it runs `change` at once.
  bool Run(const std::function<void()>& change);
  // From a worker: queues `change` for the window thread and does not wait.
  void Post(std::function<void()> change);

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
  void RunQueue();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Call> queue_;
  bool closed_ = false;
  int wakeFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::thread::id windowThread_;
};

}  // namespace velmora

#pragma once
#include <functional>

#include <QObject>

#include "app/core/workers/hand_over_queue.h"

class QSocketNotifier;

namespace velmora {

// The hand-over of changes from the workers to the window thread (see
// HandOverQueue) in a Qt event loop: the queue wakes the window thread
// through an eventfd that the loop watches, not through Qt's event queue, so
// that everything the two threads share passes the queue's own mutex.
class WindowHandOver : public QObject {
  Q_OBJECT

 public:
  explicit WindowHandOver(QObject* parent = nullptr);
  ~WindowHandOver() override;

  HandOverQueue& Queue() { return queue_; }
  bool Run(const std::function<void()>& change) { return queue_.Run(change); }
  void Post(std::function<void()> change) { queue_.Post(std::move(change)); }
  void Close() { queue_.Close(); }
  bool IsClosed() const { return queue_.IsClosed(); }

 private:
  void Wake();
  void RunQueue();

  int wakeFd_ = -1;
  HandOverQueue queue_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velmora

// The hand-over from workers to the window thread, without a toolkit: the
// test's own thread plays the window thread and runs the queue when woken.
#include "app/core/workers/hand_over_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// Counts the wake-ups and lets the window thread wait for the next one.
class WakeSignal {
 public:
  void Wake() {
    std::lock_guard lock(mutex_);
    ++wakeUps_;
    changed_.notify_all();
  }
  // Waits until more than `seen` wake-ups have come; gives their number.
  int WaitPast(int seen) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return wakeUps_ > seen; });
    return wakeUps_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int wakeUps_ = 0;
};

TEST(HandOverQueue, WorkerChangesRunOnTheWindowThreadInOrderAndRunWaitsForThem) {
  WakeSignal signal;
  HandOverQueue queue([&signal] { signal.Wake(); });
  const std::thread::id windowThread = std::this_thread::get_id();
  std::vector<std::string> ran;  // touched on the window thread only
  std::vector<std::string> seenByWorker;
  bool sameThread = true;
  const auto change = [&](const char* name) {
    return [&, name] {
      sameThread = sameThread && std::this_thread::get_id() == windowThread;
      ran.emplace_back(name);
    };
  };

  std::thread worker([&] {
    EXPECT_TRUE(queue.Run(change("first")));
    seenByWorker = ran;  // Run has returned: its change is done
    queue.Post(change("posted"));
    EXPECT_TRUE(queue.Run(change("last")));
  });
  int wakeUps = 0;
  while (ran.size() < 3) {
    wakeUps = signal.WaitPast(wakeUps);
    queue.RunQueue();
  }
  worker.join();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted", "last"}));
  EXPECT_EQ(seenByWorker, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(sameThread);
}

TEST(HandOverQueue, OnTheWindowThreadAChangeRunsAtOnceUntilClosed) {
  int wakeUps = 0;
  HandOverQueue queue([&wakeUps] { ++wakeUps; });
  int runs = 0;
  EXPECT_TRUE(queue.Run([&runs] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(wakeUps, 0);
  queue.Close();
  EXPECT_TRUE(queue.IsClosed());
  EXPECT_FALSE(queue.Run([&runs] { ++runs; }));
  queue.Post([&runs] { ++runs; });
  queue.RunQueue();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(wakeUps, 0);
}

TEST(HandOverQueue, ClosingReleasesAWaitingWorkerWithoutRunningItsChange) {
  WakeSignal signal;
  HandOverQueue queue([&signal] { signal.Wake(); });
  bool ran = false;
  bool result = true;
  std::thread worker([&] { result = queue.Run([&ran] { ran = true; }); });
  signal.WaitPast(0);  // the change is queued, its worker waits
  queue.Close();
  worker.join();
  queue.RunQueue();
  EXPECT_FALSE(result);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velmora

/*
 * Tests WorkerComponent's pass lifecycle. A Start made while a pass runs returns false, and a
 * later Start after that pass has ended begins a new one. The handler is called again and again
 * until it calls Terminate, after which the second callback runs and IsRunning is false. Leaving
 * the scope of a started worker returns only after its handler has seen Terminated and finished.
 */
#include "app/core/workers/worker_component.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace velmora {
namespace {

// Lets a test hold a worker's pass in the middle and let it go.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void WaitOpen() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
    // Each Open releases just one WaitOpen, because the wait closes the gate again.
    open_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

TEST(WorkerComponent, StartWhileAPassRunsDoesNothing) {
  Gate release;
  std::atomic<int> passes{0};
  WorkerComponent worker([&](WorkerComponent& self) {
    ++passes;
    release.WaitOpen();
    self.Terminate();
  });
  ASSERT_TRUE(worker.Start());
  EXPECT_TRUE(worker.IsRunning());
  // The first pass is held in WaitOpen, so this Start comes while a pass runs.
  EXPECT_FALSE(worker.Start());
  // This lets the handler leave WaitOpen and reach its own Terminate.
  release.Open();
  worker.Stop();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(passes.load(), 1);

  // After a pass has ended, the next Start makes a fresh one.
  ASSERT_TRUE(worker.Start());
  // The first pass's WaitOpen closed the gate again, so the second pass needs an Open of its own.
  release.Open();
  worker.Stop();
  EXPECT_EQ(passes.load(), 2);
}

TEST(WorkerComponent, HandlerRunsAgainUntilItTerminates) {
  int passes = 0;
  std::atomic<bool> finished{false};
  WorkerComponent worker(
      [&](WorkerComponent& self) {
        if (++passes == 3) self.Terminate();
      },
      [&] { finished = true; });
  ASSERT_TRUE(worker.Start());
  while (!finished.load()) std::this_thread::yield();
  EXPECT_FALSE(worker.IsRunning());
  worker.Stop();
  EXPECT_EQ(passes, 3);
}

TEST(WorkerComponent, DestructionStopsAndWaits) {
  std::atomic<bool> ended{false};
  {
    WorkerComponent worker([&](WorkerComponent& self) {
      while (!self.Terminated()) std::this_thread::yield();
      ended = true;
    });
    ASSERT_TRUE(worker.Start());
  }
  EXPECT_TRUE(ended.load());
}

}  // namespace
}  // namespace velmora

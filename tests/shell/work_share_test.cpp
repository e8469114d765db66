// Independent tasks shared among helper threads.
#include "shell/work_share.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace torvale {
namespace {

// Every task runs once, whatever the helpers, and only tasks of the call.
TEST(ShareWork, RunsEveryTaskOnceWithAnyNumberOfHelpers) {
  for (int helpers : {0, 1, 6}) {
    for (int tasks : {0, 1, 2, 7, 500}) {
      SCOPED_TRACE(::testing::Message() << helpers << " helpers, " << tasks << " tasks");
      const WorkHelpers installed(helpers);
      EXPECT_EQ(WorkHelperCount(), helpers);
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(tasks));
      ShareWork(tasks, [&](int task) {
        ASSERT_GE(task, 0);
        ASSERT_LT(task, tasks);
        runs[static_cast<std::size_t>(task)]++;
      });
      for (int t = 0; t < tasks; ++t)
        EXPECT_EQ(runs[static_cast<std::size_t>(t)], 1) << "task " << t;
    }
  }
  EXPECT_EQ(WorkHelperCount(), 0) << "the helpers go with their object";
}

// Without helpers the tasks run on the caller's thread, in order, as the
// game runs them.
TEST(ShareWork, WithoutHelpersRunsInOrderOnTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  const auto inOrderHere = [&] {
    std::vector<int> order;
    ShareWork(5, [&](int task) {
      EXPECT_EQ(std::this_thread::get_id(), caller);
      order.push_back(task);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  };
  inOrderHere();
  const WorkHelpers outer(2);
  const WorkHelpers none(0);
  inOrderHere();
}

// The tasks are really shared: three tasks that each wait until all three
// are under way end only when three threads take them at once.
TEST(ShareWork, HelpersTakeTasksAtTheSameTime) {
  const WorkHelpers helpers(2);
  std::mutex mutex;
  std::condition_variable arrived;
  int underWay = 0;
  std::atomic<int> sawAll = 0;
  ShareWork(3, [&](int) {
    std::unique_lock lock(mutex);
    ++underWay;
    arrived.notify_all();
    if (arrived.wait_for(lock, std::chrono::seconds(20), [&] { return underWay == 3; })) ++sawAll;
  });
  EXPECT_EQ(sawAll, 3);
}

// Calls from several threads at once share the helpers, each call ending
// with all of its own tasks done.
TEST(ShareWork, CallersOnSeveralThreadsShareTheHelpers) {
  const WorkHelpers helpers(3);
  constexpr int CALLERS = 4, CALLS = 50, TASKS = 20;
  std::vector<std::vector<int>> sums(CALLERS, std::vector<int>(CALLS));
  std::vector<std::thread> callers;
  for (int c = 0; c < CALLERS; ++c) {
    callers.emplace_back([&, c] {
      for (int call = 0; call < CALLS; ++call) {
        std::vector<int> done(TASKS);
        ShareWork(TASKS, [&](int task) { done[static_cast<std::size_t>(task)] = task + 1; });
        for (int v : done)
          sums[static_cast<std::size_t>(c)][static_cast<std::size_t>(call)] += v;
      }
    });
  }
  for (std::thread& t : callers)
    t.join();
  for (const auto& perCaller : sums)
    for (int sum : perCaller)
      EXPECT_EQ(sum, TASKS * (TASKS + 1) / 2);
}

// A task that throws: its exception comes out of the call, once the tasks
// under way have ended, and no later task is started; the helpers go on
// serving the next call.
TEST(ShareWork, AThrowingTaskStopsTheCallAndTheHelpersServeOn) {
  for (int helpers : {0, 3}) {
    SCOPED_TRACE(::testing::Message() << helpers << " helpers");
    const WorkHelpers installed(helpers);
    std::atomic<int> started = 0, underWay = 0;
    bool caught = false;
    try {
      ShareWork(1000, [&](int task) {
        ++started;
        ++underWay;
        if (task == 10) {
          --underWay;
          throw std::runtime_error("task 10");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        --underWay;
      });
    } catch (const std::runtime_error& e) {
      caught = true;
      EXPECT_STREQ(e.what(), "task 10");
      EXPECT_EQ(underWay, 0) << "thrown only once the others ended";
    }
    EXPECT_TRUE(caught);
    EXPECT_LT(started, 1000) << "the tasks after it were not started";
    std::atomic<int> next = 0;
    ShareWork(40, [&](int) { ++next; });
    EXPECT_EQ(next, 40);
  }
}

// Helpers installed inside others are the ones in use for their life, and
// the outer ones come back after.
TEST(ShareWork, InnerHelpersGiveWayToTheOuterOnes) {
  const WorkHelpers outer(2);
  {
    const WorkHelpers inner(5);
    EXPECT_EQ(WorkHelperCount(), 5);
    const WorkHelpers none(0);
    EXPECT_EQ(WorkHelperCount(), 0);
  }
  EXPECT_EQ(WorkHelperCount(), 2);
  std::atomic<int> runs = 0;
  ShareWork(9, [&](int) { ++runs; });
  EXPECT_EQ(runs, 9);
}

}  // namespace
}  // namespace torvale

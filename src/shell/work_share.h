// Work that splits into independent tasks, shared among the cores.
//
// A program that wants its tasks spread installs helper threads for as long
// as a WorkHelpers object lives; without one ShareWork runs every task on
// the calling thread, one after the other, as the game does. Callers on
// several threads at once share the same helpers.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace torvale {

// Runs run(task) for every task 0..tasks-1 on this thread and on the helpers
// installed, and returns once every one is done. The tasks may run in any
// order and on any thread, so each must depend only on its number. When a
// task throws, the tasks not yet started are not started and the first
// exception is thrown here once those under way have ended.
void ShareWork(int tasks, const std::function<void(int task)>& run);

// The helpers in use: how many threads besides the caller's take tasks.
int WorkHelperCount();

// `threads` helper threads, waiting for tasks and installed as ShareWork's
// helpers from construction to destruction (0 threads: every task on its
// caller's thread). Made and destroyed while no ShareWork runs; the helpers
// installed before come back after.
class WorkHelpers {
 public:
  explicit WorkHelpers(int threads);
  ~WorkHelpers();
  WorkHelpers(const WorkHelpers&) = delete;
  WorkHelpers& operator=(const WorkHelpers&) = delete;

 private:
  friend void ShareWork(int tasks, const std::function<void(int task)>& run);
  friend int WorkHelperCount();
  struct Job;
  // Where a call shows its job to the helpers. A helper counts itself in
  // before it looks at the job and out when it is done with it, so the
  // caller, once it has taken the job down, waits only for those counted.
  struct Slot {
    std::atomic<Job*> job = nullptr;
    std::atomic<int> takers = 0;
  };
  // As many calls at once as a tool has threads; a call that finds every
  // slot taken runs its tasks alone.
  static constexpr std::size_t SLOTS = 256;

  bool Share(Job& job);
  void Serve();
  void Stop();
  // Takes and runs the job's tasks until none is left to take.
  static void TakeTasks(Job& job);

  std::array<Slot, SLOTS> slots_;
  // Counted up at every job shown and at the stop; the helpers sleep on it.
  std::atomic<std::uint32_t> posted_ = 0;
  std::atomic<bool> stopping_ = false;
  std::vector<std::thread> threads_;
  WorkHelpers* previous_;
};

}  // namespace torvale

// Work that splits into independent tasks, shared among the cores.
//
// A program that wants its tasks spread installs helper threads for as long
// as a WorkHelpers object lives; without one ShareWork runs every task on
// the calling thread, one after the other, as the game does. Callers on
// several threads at once share the same helpers.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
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
  void Share(Job& job);
  void Serve();
  // Takes and runs the job's tasks until none is left to take.
  void TakeTasks(Job& job);

  std::mutex mutex_;
  std::condition_variable work_;  // a job came, or the helpers stop
  std::condition_variable done_;  // a job's last helper let it go
  std::deque<Job*> open_;         // jobs with tasks perhaps left to take
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  WorkHelpers* previous_;
};

}  // namespace torvale

// Independent tasks on the caller's thread and the installed helpers.
#include "shell/work_share.h"

#include <atomic>
#include <exception>

namespace torvale {

namespace {

// Set and cleared only while nothing is shared (see WorkHelpers).
WorkHelpers* installed = nullptr;

}  // namespace

// One call of ShareWork, on its caller's stack until every task is done and
// no helper holds it. A task is taken by counting `next` up, without the
// lock: a card's estimate hands out a hundred tasks of some twenty
// microseconds each, and fifteen threads would queue at a lock for them.
struct WorkHelpers::Job {
  Job(const std::function<void(int)>& r, int n) : run(&r), tasks(n) {}

  const std::function<void(int)>* run;
  const int tasks;
  std::atomic<int> next = 0;   // the next task to take
  std::atomic<int> ended = 0;  // tasks taken and run, or skipped after a throw
  std::atomic<bool> failed = false;
  int takers = 0;            // helpers holding the job; under the lock
  std::exception_ptr error;  // the first task's to throw; under the lock
};

void ShareWork(int tasks, const std::function<void(int task)>& run) {
  if (tasks <= 0) return;
  if (installed == nullptr || tasks == 1) {
    for (int task = 0; task < tasks; ++task)
      run(task);
    return;
  }
  WorkHelpers::Job job(run, tasks);
  installed->Share(job);
  if (job.error) std::rethrow_exception(job.error);
}

int WorkHelperCount() {
  return installed == nullptr ? 0 : static_cast<int>(installed->threads_.size());
}

WorkHelpers::WorkHelpers(int threads) : previous_(installed) {
  if (threads <= 0) {
    installed = nullptr;
    return;
  }
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t)
    threads_.emplace_back([this] { Serve(); });
  installed = this;
}

WorkHelpers::~WorkHelpers() {
  installed = previous_;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_)
    t.join();
}

void WorkHelpers::Share(Job& job) {
  {
    std::lock_guard lock(mutex_);
    open_.push_back(&job);
  }
  work_.notify_all();
  // The caller takes tasks too: the job ends even when every helper is
  // busy with others.
  TakeTasks(job);
  std::unique_lock lock(mutex_);
  std::erase(open_, &job);
  done_.wait(lock, [&] { return job.ended == job.tasks && job.takers == 0; });
}

void WorkHelpers::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || !open_.empty(); });
    if (open_.empty()) return;  // stopping, and nothing left to take
    Job& job = *open_.front();
    ++job.takers;
    lock.unlock();
    TakeTasks(job);
    lock.lock();
    // Every task is taken: nobody else needs to find the job.
    std::erase(open_, &job);
    // Notified under the lock: the caller may return as soon as it sees
    // the counts, and never before the lock is let go.
    if (--job.takers == 0 && job.ended == job.tasks) done_.notify_all();
  }
}

void WorkHelpers::TakeTasks(Job& job) {
  for (int task; (task = job.next++) < job.tasks;) {
    if (!job.failed) {
      try {
        (*job.run)(task);
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!job.error) job.error = std::current_exception();
        job.failed = true;
      }
    }
    ++job.ended;
  }
}

}  // namespace torvale

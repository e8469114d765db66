// Independent tasks on the caller's thread and the installed helpers.
#include "shell/work_share.h"

#include <exception>

namespace torvale {

namespace {

// Set and cleared only while nothing is shared (see WorkHelpers).
WorkHelpers* installed = nullptr;

}  // namespace

// One call of ShareWork, on its caller's stack until every task it handed
// out has ended. Guarded by the helpers' lock.
struct WorkHelpers::Job {
  Job(const std::function<void(int)>& r, int tasks) : run(&r), end(tasks) {}

  const std::function<void(int)>* run;
  int end;        // tasks 0..end-1; cut short when a task throws
  int next = 0;   // the next task to start
  int ended = 0;  // tasks started and ended
  std::exception_ptr error;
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
  std::unique_lock lock(mutex_);
  open_.push_back(&job);
  work_.notify_all();
  // The caller takes its own tasks too: the job ends even when every
  // helper is busy with others.
  while (job.next < job.end)
    TakeTask(lock, job);
  done_.wait(lock, [&] { return job.ended == job.next; });
}

void WorkHelpers::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || !open_.empty(); });
    if (open_.empty()) return;  // stopping, and nothing left to start
    TakeTask(lock, *open_.front());
  }
}

void WorkHelpers::TakeTask(std::unique_lock<std::mutex>& lock, Job& job) {
  const int task = job.next++;
  // The last task handed out closes the job to the other takers.
  if (job.next == job.end) std::erase(open_, &job);
  lock.unlock();
  std::exception_ptr error;
  try {
    (*job.run)(task);
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  if (error) {
    if (!job.error) job.error = error;
    if (job.next < job.end) {
      job.end = job.next;
      std::erase(open_, &job);
    }
  }
  // Notified under the lock: the job lives on its caller's stack, which
  // may return as soon as it sees the count, and never before the lock is
  // let go.
  if (++job.ended == job.next && job.next == job.end) done_.notify_all();
}

}  // namespace torvale

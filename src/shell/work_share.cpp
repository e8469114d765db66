// Independent tasks on the caller's thread and the installed helpers.
#include "shell/work_share.h"

#include <exception>

namespace torvale {

namespace {

// Set and cleared only while nothing is shared (see WorkHelpers).
WorkHelpers* installed = nullptr;

}  // namespace

// One call of ShareWork, on its caller's stack until every task is done and
// no helper holds it. Nothing here takes a lock: a card's estimate hands out
// a hundred tasks of some twenty microseconds each, and helpers queueing at
// a lock one after another as they wake would come too late for them.
struct WorkHelpers::Job {
  Job(const std::function<void(int)>& r, int n) : run(&r), tasks(n) {}

  const std::function<void(int)>* run;
  const int tasks;
  std::atomic<int> next = 0;  // the next task to take
  std::atomic<bool> failed = false;
  std::exception_ptr error;  // the first to throw's, written by it alone
};

void ShareWork(int tasks, const std::function<void(int task)>& run) {
  if (tasks <= 0) return;
  WorkHelpers::Job job(run, tasks);
  if (installed == nullptr || tasks == 1 || !installed->Share(job)) WorkHelpers::TakeTasks(job);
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
  try {
    for (int t = 0; t < threads; ++t)
      threads_.emplace_back([this] { Serve(); });
  } catch (...) {
    // The threads already started go before the failure is told.
    Stop();
    throw;
  }
  installed = this;
}

WorkHelpers::~WorkHelpers() {
  installed = previous_;
  Stop();
}

void WorkHelpers::Stop() {
  stopping_ = true;
  ++posted_;
  posted_.notify_all();
  for (std::thread& t : threads_)
    t.join();
}

bool WorkHelpers::Share(Job& job) {
  Slot* slot = nullptr;
  for (Slot& s : slots_) {
    Job* none = nullptr;
    if (s.job.compare_exchange_strong(none, &job)) {
      slot = &s;
      break;
    }
  }
  if (slot == nullptr) return false;
  ++posted_;
  posted_.notify_all();
  // The caller takes tasks too: the job ends even when every helper is
  // busy with others.
  TakeTasks(job);
  // Taken down before the count is read, and a helper counts itself in
  // before it reads the job (all sequentially consistent): a helper that
  // still saw the job is counted here.
  slot->job = nullptr;
  for (int takers; (takers = slot->takers) != 0;)
    slot->takers.wait(takers);
  return true;
}

void WorkHelpers::Serve() {
  for (;;) {
    const std::uint32_t seen = posted_;
    if (stopping_) return;
    bool worked = false;
    for (Slot& slot : slots_) {
      if (slot.job.load(std::memory_order_relaxed) == nullptr) continue;
      ++slot.takers;
      Job* job = slot.job;
      if (job != nullptr && job->next.load(std::memory_order_relaxed) < job->tasks) {
        TakeTasks(*job);
        worked = true;
      }
      if (--slot.takers == 0) slot.takers.notify_all();
    }
    // Asleep until the next job is shown: one shown since `seen` was read
    // wakes it at once.
    if (!worked) posted_.wait(seen);
  }
}

void WorkHelpers::TakeTasks(Job& job) {
  for (int task; (task = job.next++) < job.tasks;) {
    if (job.failed) continue;
    try {
      (*job.run)(task);
    } catch (...) {
      if (!job.failed.exchange(true)) job.error = std::current_exception();
    }
  }
}

}  // namespace torvale

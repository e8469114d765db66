// Headless races on every core, in blocks of whole days.
#include "race_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "headless_day.h"
#include "shell/track_rules.h"
#include "shell/work_share.h"

namespace torvale::world {

namespace {

// SplitMix64's finaliser: neighbouring block numbers give unrelated seeds.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// What the threads share: the next block to start and the blocks handed on.
class Dealer {
 public:
  Dealer(long blocks, int slots) : blocks_(blocks), slots_(slots), done_(slots, false) {}

  // The next block for a thread, or -1 when there is none or the run stops.
  // A thread waits while every slot is held.
  long Next() {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] { return failed_ || next_ >= blocks_ || next_ < handedOn_ + slots_; });
    if (failed_ || next_ >= blocks_) return -1;
    return next_++;
  }

  // Block `block` is raced; hands it and any finished blocks after it on.
  void Done(long block, const std::function<void(int)>& handOn) {
    std::lock_guard lock(mutex_);
    done_[static_cast<std::size_t>(block % slots_)] = true;
    while (!failed_ && handedOn_ < blocks_ && done_[static_cast<std::size_t>(handedOn_ % slots_)]) {
      const int slot = static_cast<int>(handedOn_ % slots_);
      try {
        handOn(slot);
      } catch (...) {
        FailLocked(std::current_exception());
        break;
      }
      done_[static_cast<std::size_t>(slot)] = false;
      ++handedOn_;
    }
    turn_.notify_all();
  }

  void Fail(std::exception_ptr e) {
    std::lock_guard lock(mutex_);
    FailLocked(e);
  }

  void RethrowFailure() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void FailLocked(std::exception_ptr e) {
    if (!failed_) error_ = e;
    failed_ = true;
    turn_.notify_all();
  }

  const long blocks_;
  const int slots_;
  std::mutex mutex_;
  std::condition_variable turn_;
  long next_ = 0;
  long handedOn_ = 0;
  std::vector<bool> done_;
  bool failed_ = false;
  std::exception_ptr error_;
};

}  // namespace

std::uint64_t BlockSeed(std::uint64_t seed, long block) {
  return block == 0 ? seed : Mix(seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(block));
}

std::int16_t DayAfter(std::int16_t first, long days) {
  if (days == 0) return first;
  const std::int16_t second = NextDayNumber(first);  // from here the days go round 1..99
  return static_cast<std::int16_t>((second - 1 + (days - 1) % 99) % 99 + 1);
}

int BlockSlots(int threads) { return 2 * threads; }

void RunRacesInBlocks(
    long races, std::uint64_t seed, int threads, Track track,
    const std::function<void(const RacePlace&, const GameState&, const RaceRecord&)>& observe,
    const std::function<void(int slot)>& handOn) {
  // The files' own reads share open descriptors; images are read only.
  if (threads > 1 && !DataImagesInUse())
    throw std::logic_error("races on several threads need the data set held in images");
  const std::int16_t firstDay = ReadSettings().dayNumber;
  const long blocks = (races + BLOCK_RACES - 1) / BLOCK_RACES;
  const int slots = BlockSlots(threads);
  Dealer dealer(blocks, slots);

  auto work = [&](int thread) {
    try {
      HeadlessConsole headless;
      for (long block; (block = dealer.Next()) >= 0;) {
        const long first = block * BLOCK_RACES;
        const long last = std::min(races, first + BLOCK_RACES);
        GameState gs =
            HeadlessDay(DayAfter(firstDay, first / RACES_PER_DAY), BlockSeed(seed, block), track);
        for (long race = first; race < last; ++race) {
          if (gs.raceNumber >= RACES_PER_DAY) GoOnToTheNextDay(gs);
          const RaceRecord record = RunHeadlessRace(gs);
          observe({thread, static_cast<int>(block % slots), race}, gs, record);
        }
        dealer.Done(block, handOn);
      }
    } catch (...) {
      dealer.Fail(std::current_exception());
    }
  };

  // A thread for each block at most; the threads no block needs help with
  // the real track's chance estimates instead.
  const int racers = static_cast<int>(std::min<long>(threads, blocks));
  const WorkHelpers helpers(RulesFor(track).publicBetsChances ? threads - racers : 0);
  std::vector<std::thread> pool;
  for (int t = 1; t < racers; ++t)
    pool.emplace_back(work, t);
  work(0);
  for (std::thread& t : pool)
    t.join();
  dealer.RethrowFailure();
}

}  // namespace torvale::world

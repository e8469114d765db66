// A headless race makes no heap allocation: a tool can run races by the
// hundred thousand without touching the allocator. This program counts
// every allocation it makes, so it is a test program of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "race/allocation_counter.h"
#include "race/race.h"
#include "race/race_fixture.h"

namespace torvale {
namespace {

// The optimiser may drop an allocation whose block is never used, a new
// paired with its delete among them; called through a pointer it cannot
// see through, each of these reaches the heap for certain.
template <typename F>
F* Opaque(F* f) {
  F* volatile pointer = f;
  return pointer;
}

struct Probe {
  const char* way;
  std::uint64_t allocations;  // the calls that take a block from the heap
  void (*allocateAndFree)();
};
const std::align_val_t WIDE{64};
const Probe PROBES[] = {
    {"operator new", 1, [] { ::operator delete(Opaque<void*(std::size_t)>(::operator new)(24)); }},
    {"operator new[]", 1,
     [] { ::operator delete[](Opaque<void*(std::size_t)>(::operator new[])(24)); }},
    {"nothrow operator new", 1,
     [] {
       ::operator delete(
           Opaque<void*(std::size_t, const std::nothrow_t&)>(::operator new)(24, std::nothrow));
     }},
    {"nothrow operator new[]", 1,
     [] {
       ::operator delete[](
           Opaque<void*(std::size_t, const std::nothrow_t&)>(::operator new[])(24, std::nothrow));
     }},
    {"aligned operator new", 1,
     [] {
       ::operator delete(Opaque<void*(std::size_t, std::align_val_t)>(::operator new)(24, WIDE),
                         WIDE);
     }},
    {"aligned operator new[]", 1,
     [] {
       ::operator delete[](Opaque<void*(std::size_t, std::align_val_t)>(::operator new[])(24, WIDE),
                           WIDE);
     }},
    {"aligned nothrow operator new", 1,
     [] {
       ::operator delete(Opaque<void*(std::size_t, std::align_val_t, const std::nothrow_t&)>(
                             ::operator new)(24, WIDE, std::nothrow),
                         WIDE);
     }},
    {"aligned nothrow operator new[]", 1,
     [] {
       ::operator delete[](Opaque<void*(std::size_t, std::align_val_t, const std::nothrow_t&)>(
                               ::operator new[])(24, WIDE, std::nothrow),
                           WIDE);
     }},
    {"malloc", 1, [] { std::free(Opaque(std::malloc)(24)); }},
    {"calloc", 1, [] { std::free(Opaque(std::calloc)(3, 8)); }},
    {"malloc, then realloc to a larger block", 2,
     [] { std::free(Opaque(std::realloc)(Opaque(std::malloc)(24), 4096)); }},
    {"aligned_alloc", 1, [] { std::free(Opaque(std::aligned_alloc)(64, 128)); }},
    {"posix_memalign", 1,
     [] {
       void* block = nullptr;
       if (Opaque(posix_memalign)(&block, 64, 128) == 0) std::free(block);
     }},
};

TEST(AllocationCounter, SeesEveryWayToTheHeap) {
  ASSERT_TRUE(testing::AllocationCounterWorks());
  for (const Probe& probe : PROBES) {
    const std::uint64_t before = testing::AllocationCount();
    probe.allocateAndFree();
    EXPECT_EQ(testing::AllocationCount() - before, probe.allocations) << probe.way;
  }
}

TEST(HeadlessRace, MakesNoHeapAllocation) {
  // The counter counts here too: a block taken just now is seen.
  ASSERT_TRUE(testing::AllocationCounterWorks());
  const std::uint64_t before = testing::AllocationCount();
  PROBES[0].allocateAndFree();
  ASSERT_EQ(testing::AllocationCount() - before, 1u);

  std::uint64_t races = 0;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    for (LateMoney lateMoney : {LateMoney::Take, LateMoney::Skip}) {
      GameState gs = testing::MakeRaceCard(seed);  // the card may allocate
      const std::uint64_t start = testing::AllocationCount();
      const RaceRecord record = SimulateRace(gs, lateMoney);
      ASSERT_EQ(testing::AllocationCount(), start) << "card " << seed;
      races += record.calls[CALLS].order[1] != 0;
    }
  }
  EXPECT_EQ(races, 600u);
}

}  // namespace
}  // namespace torvale

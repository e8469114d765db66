// A headless race makes no heap allocation: a tool can run races by the
// hundred thousand without touching the allocator. This program counts
// every allocation it makes, so it is a test program of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "race/allocation_counter.h"
#include "race/race.h"
#include "race/race_fixture.h"

namespace torvale {
namespace {

TEST(HeadlessRace, MakesNoHeapAllocation) {
  // The counter itself counts: a string made here is seen.
  const std::uint64_t before = testing::AllocationCount();
  const std::string* seen = new std::string("counted");
  delete seen;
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

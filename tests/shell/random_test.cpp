// The day's random generator.
#include "shell/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "shell/game_state.h"

namespace torvale {
namespace {

TEST(Random, RangesOfOneOrLessGiveZero) {
  RandomSource rng;
  for (std::int64_t n : {1, 0, -5})
    EXPECT_EQ(rng.Draw(n), 0) << n;
}

TEST(Random, DrawsCoverTheRangeEvenly) {
  RandomSource rng;
  rng.Seed(42);
  std::array<int, 7> counts{};
  for (int i = 0; i < 70000; ++i) {
    std::int64_t v = rng.Draw(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++counts[static_cast<std::size_t>(v)];
  }
  for (int c : counts)
    EXPECT_NEAR(c, 10000, 500);
}

TEST(Random, WideRangesDoNotOverflow) {
  // The tote's pools grow without bound, and their halves become ranges.
  RandomSource rng;
  const std::int64_t huge = std::int64_t{1} << 40;
  for (int i = 0; i < 100; ++i) {
    std::int64_t v = rng.Draw(huge);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, huge);
  }
}

TEST(Random, SameSeedSameDraws) {
  RandomSource a, b;
  a.Seed(9);
  b.Seed(9);
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(a.Draw(1000), b.Draw(1000));
}

TEST(Random, ScriptedDrawsComeFirstAndAreChecked) {
  RandomSource rng;
  rng.Script({3, 0, 9});
  EXPECT_EQ(rng.Draw(10), 3);
  EXPECT_EQ(rng.Draw(1), 0);
  EXPECT_THROW(rng.Draw(5), std::logic_error);  // 9 is not a draw of random(5)
  EXPECT_TRUE(rng.ScriptEmpty());
}

TEST(Nearest, HalvesGoAwayFromZero) {
  struct Case {
    double x;
    std::int64_t expected;
  };
  for (Case c : {Case{0.5, 1}, Case{2.5, 3}, Case{-2.5, -3}, Case{2.49, 2}, Case{-0.4, 0}}) {
    EXPECT_EQ(Nearest(c.x), c.expected) << c.x;
  }
}

}  // namespace
}  // namespace torvale

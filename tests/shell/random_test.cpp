// The day's random generator.
#include "shell/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// The generator is made here for speed, so every seed must give the very
// numbers of the standard's mt19937_64, and every range the draws of plain
// rejection sampling on them: a day played with a seed is the same day on
// any build. The ranges take in those that reject often (just over 2^62)
// and those whose rejection limit is the whole span less one value.
TEST(Random, DrawsAreTheStandardGeneratorsRejectionSampled) {
  const std::int64_t top = std::numeric_limits<std::int64_t>::max();
  const std::array<std::int64_t, 12> ranges = {2,
                                               3,
                                               7,
                                               16,
                                               24,
                                               1000,
                                               (std::int64_t{1} << 62) + 1,
                                               top,
                                               top - 1,
                                               (std::int64_t{1} << 40) + 3,
                                               10,
                                               15};
  for (std::uint64_t seed : {0ull, 1ull, 0x5EEDull, 20260101ull, ~0ull}) {
    RandomSource rng;
    rng.Seed(seed);
    std::mt19937_64 reference(seed);
    for (int i = 0; i < 5000; ++i) {
      const auto range =
          static_cast<std::uint64_t>(ranges[static_cast<std::size_t>(i) % ranges.size()]);
      const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
      std::uint64_t x;
      do {
        x = reference();
      } while (x >= limit);
      ASSERT_EQ(rng.Draw(static_cast<std::int64_t>(range)), static_cast<std::int64_t>(x % range))
          << "seed " << seed << ", draw " << i;
    }
  }
  // Unseeded, the source starts from its own fixed seed.
  RandomSource unseeded;
  std::mt19937_64 reference(0x5EEDu);
  for (int i = 0; i < 700; ++i)
    ASSERT_EQ(unseeded.Draw(top), static_cast<std::int64_t>(reference() % top)) << i;
}

// The check the standard itself gives: the 10,000th number of the engine
// seeded with its default seed.
TEST(Random, TheGeneratorPassesTheStandardsOwnCheck) {
  MersenneTwister64 engine(5489u);
  for (int i = 1; i < 10000; ++i)
    engine();
  EXPECT_EQ(engine(), 9981545732273789042ull);
}

// Drawn seven at a time, the tote's pairs must get the very draws of one
// draw after another, and the counts must say the same: on a plain source
// (ranges of 0 and 1 among them, runs across a refill of the generator),
// under a script that runs out part way through a batch, and while the
// draws are recorded.
TEST(Random, DrawnTogetherTheDrawsAreThoseDrawnOneByOne) {
  const std::array<std::int64_t, 9> ranges = {5, 1, 1000, 0, 2, 16383, 16384, -4, 7};
  for (const int scripted : {0, 3, 12}) {
    for (const bool recorded : {false, true}) {
      SCOPED_TRACE("scripted " + std::to_string(scripted) + ", recorded " +
                   std::to_string(recorded));
      RandomSource each;
      RandomSource together;
      std::vector<RandomSource::RecordedDraw> eachDraws;
      std::vector<RandomSource::RecordedDraw> togetherDraws;
      if (recorded) {
        each.RecordDraws(&eachDraws);
        together.RecordDraws(&togetherDraws);
      }
      for (int v = 0; v < scripted; ++v) {
        each.Script({0});
        together.Script({0});
      }
      for (int round = 0; round < 200; ++round) {  // 1800 draws: past several refills
        std::array<std::int64_t, ranges.size()> one{};
        std::array<std::int64_t, ranges.size()> all{};
        for (std::size_t i = 0; i < ranges.size(); ++i)
          one[i] = each.Draw(ranges[i]);
        together.DrawEach(ranges.data(), all.data(), static_cast<int>(ranges.size()));
        ASSERT_EQ(one, all) << "round " << round;
      }
      EXPECT_EQ(each.drawCount(), together.drawCount());
      EXPECT_EQ(each.generatorDrawCount(), together.generatorDrawCount());
      ASSERT_EQ(eachDraws.size(), togetherDraws.size());
      for (std::size_t i = 0; i < eachDraws.size(); ++i)
        EXPECT_EQ(eachDraws[i].range, togetherDraws[i].range) << i;
    }
  }
}

TEST(Random, ScriptedDrawsComeFirstAndAreChecked) {
  RandomSource rng;
  rng.Script({3, 0, 9});
  EXPECT_EQ(rng.Draw(10), 3);
  EXPECT_EQ(rng.Draw(1), 0);
  EXPECT_THROW(rng.Draw(5), std::logic_error);  // 9 is not a draw of random(5)
  EXPECT_TRUE(rng.ScriptEmpty());
}

// The remainder made without a division must be the division's own for
// every range the game draws at run time: every range up to 2^17 (the
// race's are under 30, the tote's under 2^14 on real sets, the table's end),
// wide ones up to 2^32 and the powers of two, each against the numbers
// where a quotient by multiplication goes wrong first: the ends of the
// span, the multiples of the range and their neighbours, the halves of 2^64.
TEST(Random, TheRemainderWithoutADivisionIsTheDivisionsOwn) {
  const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  std::mt19937_64 pick(27);
  std::vector<std::uint64_t> ranges;
  for (std::uint64_t d = 2; d <= (1u << 17); ++d)
    ranges.push_back(d);
  for (std::uint64_t d = (std::uint64_t{1} << 32) - 2000; d < (std::uint64_t{1} << 32); ++d)
    ranges.push_back(d);
  for (int i = 0; i < 20000; ++i)
    ranges.push_back(2 + pick() % ((std::uint64_t{1} << 32) - 2));
  for (int bit = 1; bit < 32; ++bit) {
    const std::uint64_t power = std::uint64_t{1} << bit;
    ranges.insert(ranges.end(), {power - 1, power, power + 1});
  }
  for (const std::uint64_t d : ranges) {
    const std::uint64_t lastMultiple = top / d * d;
    const std::uint64_t half = std::uint64_t{1} << 63;
    for (const std::uint64_t x :
         {std::uint64_t{0}, std::uint64_t{1}, d - 1, d, d + 1, 2 * d - 1, lastMultiple - 1,
          lastMultiple, top, top - 1, half - 1, half, half + 1, half / d * d, half / d * d - 1,
          pick(), pick(), pick(), pick()}) {
      ASSERT_EQ(RemainderOf(x, d), x % d) << x << " % " << d;
    }
  }
  // Whatever the generator gives, on the ranges of a race and of the tote.
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t x = pick();
    const std::uint64_t d = 2 + pick() % (i % 2 == 0 ? 40 : 200000);
    ASSERT_EQ(RemainderOf(x, d), x % d) << x << " % " << d;
  }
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

// Nearest takes a short way below 2^52; it must round every value exactly
// as the library's llround: halves on either side of zero, the last
// doubles below a whole number or a half, and the edge of the short way.
TEST(Nearest, AgreesWithTheLibraryOnEveryKindOfValue) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.49999999999999994,
                                -0.49999999999999994,
                                1.5,
                                -1.5,
                                1e15 + 0.5,
                                -(1e15 + 0.5),
                                0x1p52 - 0.5,
                                -(0x1p52 - 0.5),
                                0x1p52,
                                0x1p52 + 1,
                                -0x1p52,
                                0x1p62,
                                -0x1p62};
  for (std::int64_t n = -300; n <= 300; ++n) {
    for (double offset : {0.0, 0.5, 0.25, 0.75}) {
      const double x = static_cast<double>(n) + offset;
      values.insert(values.end(), {x, std::nextafter(x, -1e300), std::nextafter(x, 1e300)});
    }
  }
  std::mt19937_64 engine(17);
  std::uniform_real_distribution<double> wide(-1e7, 1e7);
  for (int i = 0; i < 20000; ++i)
    values.push_back(wide(engine));
  for (double x : values)
    ASSERT_EQ(Nearest(x), static_cast<std::int64_t>(std::llround(x))) << std::hexfloat << x;
}

}  // namespace
}  // namespace torvale

// The simulator's figures of the real track's other pools: their payoffs
// and what flat boxes of the morning line's first choices returned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race_sample.h"

namespace torvale::world {
namespace {

constexpr auto TRI = static_cast<std::size_t>(ExoticIndex(Exotic::Trifecta));
constexpr auto SUPER = static_cast<std::size_t>(ExoticIndex(Exotic::Superfecta));
constexpr auto QUIN = static_cast<std::size_t>(ExoticIndex(Exotic::Quinella));
constexpr auto DD = static_cast<std::size_t>(ExoticIndex(Exotic::DailyDouble));

RaceSample Race(int number, std::array<int, 4> choices) {
  RaceSample s;
  s.day = 4;
  s.raceNumber = static_cast<std::int16_t>(number);
  s.raceClass = 'C';
  s.lineChoices = choices;
  return s;
}

// Two races of a day worked out by hand. Race 1, the line's choices 3, 1,
// 5, 2: the trifecta 3-5-1 pays $50 a $1. Its box of two, 3 and 1 first
// either way and any third (12 combinations), misses: 5 was second; its
// box of three (6) and of four (24) come in. Race 2, choices 2, 4, 6, 8:
// the daily double 3 then 6 pays $80 a $2: 3 was among race 1's first two,
// 6 only among race 2's first three, so the box of two (4 combinations,
// $8) misses and those of three ($18) and four ($32) come in.
std::vector<RaceSample> ADay() {
  RaceSample first = Race(1, {3, 1, 5, 2});
  first.exoticPayoff[TRI] = 50.0;
  first.exoticWinners[TRI] = {3, 5, 1, 0};
  first.exoticPayoff[SUPER] = 400.0;
  first.exoticWinners[SUPER] = {3, 1, 5, 2};
  first.exoticPayoff[QUIN] = 12.0;
  first.exoticWinners[QUIN] = {1, 3, 0, 0};
  RaceSample second = Race(2, {2, 4, 6, 8});
  second.exoticPayoff[TRI] = 300.0;
  second.exoticWinners[TRI] = {7, 8, 1, 0};
  second.exoticPayoff[DD] = 80.0;
  second.exoticWinners[DD] = {3, 6, 0, 0};
  return {first, second};
}

TEST(SimExotics, TheBoxesOfTheMorningLinesChoicesByHand) {
  ExoticTotals totals;
  for (const RaceSample& s : ADay())
    totals.Add(s);
  struct Case {
    const char* what;
    std::size_t kind;
    std::array<std::int64_t, 3> cost, paid;
  };
  const Case cases[] = {
      // Race 1's boxes, 12, 6 and 24 combinations, and race 2's, none in.
      {"trifecta", TRI, {2 * 1200, 2 * 600, 2 * 2400}, {0, 5000, 5000}},
      // Two first either way with any two after: 2 x 6 x 5 = 60; three
      // first and any fourth: 6 x 5 = 30; the four in any order: 24.
      {"superfecta", SUPER, {6000, 3000, 2400}, {40000, 40000, 40000}},
      // The pairs of two, three and four horses at $2.
      {"quinella", QUIN, {200, 600, 1200}, {1200, 1200, 1200}},
      {"daily double", DD, {800, 1800, 3200}, {0, 8000, 8000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(totals.boxes[c.kind].costCents, c.cost);
    EXPECT_EQ(totals.boxes[c.kind].paidCents, c.paid);
  }
  EXPECT_EQ(totals.payoffs[TRI].count(), 2);
  EXPECT_EQ(totals.payoffs[DD].count(), 1);
  EXPECT_EQ(totals.payoffs[ExoticIndex(Exotic::Pick4)].count(), 0);
  const std::string report = totals.Report();
  EXPECT_NE(report.find("daily_double ($2)       1     80.00"), std::string::npos) << report;
  EXPECT_NE(report.find("  -1.00  +3.44  +1.50"), std::string::npos) << report;
}

// The report of a run that paid none of them (the classic's) has no such
// lines; a run's totals taken apart and merged are the run's.
TEST(SimExotics, NoneOnTheClassicAndTheSameTakenApart) {
  EXPECT_EQ(ExoticTotals().Report(), "");
  std::vector<RaceSample> plain = {Race(1, {1, 2, 3, 4}), Race(2, {1, 2, 3, 4})};
  EXPECT_EQ(Report(plain, "here").find("other pools"), std::string::npos);

  const std::vector<RaceSample> day = ADay();
  EXPECT_NE(Report(day, "here").find("The other pools"), std::string::npos);
  // The first race on one thread, then the day again on another, whose
  // second leg finds its own first.
  SimTotals one, other;
  one.Add(day[0]);
  other.Add(day[0]);
  other.Add(day[1]);
  one.Merge(other);
  EXPECT_EQ(Report(one, "here"), Report({day[0], day[0], day[1]}, "here"));
}

}  // namespace
}  // namespace torvale::world

// torvale-sim: headless races on a data set, measured and never recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "newdata_set.h"
#include "race_blocks.h"
#include "race_sample.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"
#include "tote/tote.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::Listing;
using testing::RunTool;
using testing::SetBytes;
using testing::TempDataFolder;
using testing::ToolRun;

// Tests the race sampling functions of world:: and the torvale-sim command. The first half calls
// the functions directly: samples with a few chosen fields go into Report, CsvLine or SimTotals,
// and the text that comes out is searched for figures worked out by hand. The second half makes a
// small data set in a scratch folder, runs the tool as a process of its own through RunTool, and
// reads its exit code, output and errors. Runs that must agree, such as those with the same seed
// or with more threads, are compared as whole texts.
TEST(RaceSample, SecondsOfTimeTexts) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  };
  // The value is 60 times the minutes plus the seconds: "1:9.5" gives 60 + 9.5 = 69.5. A sign is
  // read too, so "1:-0.4" gives 59.6. Without a number on both sides of the colon there is no
  // value at all, not a zero.
  const Case cases[] = {
      {"1:41.0", 101.0},        {"1:9.5", 69.5},    {"1:-0.4", 59.6},     {"2:00.2", 120.2},
      {" fell ", std::nullopt}, {"", std::nullopt}, {"1:", std::nullopt}, {"x:41.0", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = world::SecondsOf(c.text);
    ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.seconds, 1e-9) << c.text;
    }
  }
}

// The sample reads its times and its morning lines without the general
// number reader where the text is plain digits; what it reads must be the
// very double that reader gives, for every text the game writes and for
// the odd ones that go to the reader itself.
double StrtodOf(const std::string& text, char** end = nullptr) {
  return std::strtod(text.c_str(), end);
}

TEST(RaceSample, TimesAndMorningLinesReadAsTheGeneralReaderReadsThem) {
  std::vector<std::string> times;
  for (int tenths = 0; tenths <= 999; ++tenths)
    times.push_back("1:" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
  // What counts is what strtod makes of each side. "1: 47.2" is a time, as leading spaces are
  // skipped, while "1:47.2 " is not, as a character is left over. "1:4e1" is 60 + 40 = 100 and
  // "1:0x10" is 60 + 16 = 76. "1:." holds no number and "1:47..2" stops at the second point, so
  // neither has a value.
  for (const char* odd : {"1:05.25", "12:3", "1:.5", "1:5.", "0:0", "1:+2.5", "1: 47.2", " 1:47.2",
                          "1:47.2 ", "1:4e1", "1:123456789012345.6", "1:0x10", "1:1234567890123456",
                          "1:00000000000000001.5", "1:.", "1:47..2"})
    times.emplace_back(odd);
  for (const std::string& text : times) {
    SCOPED_TRACE(text);
    const std::string m = text.substr(0, text.find(':'));
    const std::string sec = text.substr(text.find(':') + 1);
    char* end = nullptr;
    const double minutes = StrtodOf(m, &end);
    const bool minutesWhole = *end == '\0';
    const double seconds = StrtodOf(sec, &end);
    // strtod leaves end at the start when it finds no number. For an empty text that start is also
    // the closing zero, so the test for '\0' alone would take nothing at all for a whole number.
    const bool secondsWhole = end != sec.c_str() && *end == '\0';
    const auto got = world::SecondsOf(text);
    ASSERT_EQ(got.has_value(), minutesWhole && secondsWhole);
    if (got) {
      EXPECT_EQ(*got, 60.0 * minutes + seconds);
    }
  }

  std::vector<std::string> lines;
  for (const OddsStep& step : ODDS_LADDER)
    lines.emplace_back(step.text);
  for (const char* odd : {"", "    ", "5-", "-2", " -2", "5-0", "0-5", ".5-1", "5- 2", "5-2 ",
                          "5-2x", "x-2", "+5-2", "5--2", "1-.5", "1e-1", "   9", "1.-2"})
    lines.emplace_back(odd);
  for (const std::string& text : lines) {
    SCOPED_TRACE("[" + text + "]");
    // The line is the number before the first dash divided by the one after it, and stays 0 with
    // no dash, nothing readable after it or a divisor not above zero. "5-2x" is still 2.5, since
    // what follows a number is ignored; "x-2" is 0 / 2 = 0; "5--2" has the divisor -2 and so gives
    // 0; "1e-1" is cut at its dash and reads as 1 / 1 = 1.
    double expected = 0.0;
    const auto dash = text.find('-');
    if (dash != std::string::npos) {
      const std::string b = text.substr(dash + 1);
      char* end = nullptr;
      const double over = StrtodOf(b, &end);
      if (end != b.c_str() && over > 0) expected = StrtodOf(text.substr(0, dash)) / over;
    }
    GameState gs;
    for (int k = 1; k <= FIELD_SIZE; ++k)
      gs.finishOrder[k] = static_cast<std::int16_t>(k);
    gs.morningLineText[3] = text;
    EXPECT_EQ(world::SampleRace(gs, RaceRecord{}).morningLine[3], expected);
  }
}

TEST(RaceSample, QuantilesByNearestRank) {
  // Sorted, the list is 1 to 10, so a rank and its value are the same number. The rank is p times
  // the count, rounded up: 0.95 gives 9.5 and so the 10th, 0.05 gives 0.5 and so the 1st. A p of 0
  // takes the 1st too, and an empty list gives 0.
  const std::vector<double> v = {5, 1, 4, 2, 3, 10, 9, 8, 7, 6};
  EXPECT_EQ(world::Quantile(v, 0.5), 5);
  EXPECT_EQ(world::Quantile(v, 0.95), 10);
  EXPECT_EQ(world::Quantile(v, 0.05), 1);
  EXPECT_EQ(world::Quantile(v, 0.0), 1);
  EXPECT_EQ(world::Quantile({}, 0.5), 0);
}

// The simulator keeps no list of its races: a quantile of the fixed bins
// must be the one of the whole list wherever the bins are one number wide,
// and the least value of the right bin where they are wider.
TEST(FixedHistogram, QuantilesAgreeWithTheWholeList) {
  constexpr std::int64_t EXACT = 1000;  // then 1000..9999 by 10, 10000..99999 by 100
  struct Case {
    const char* what;
    std::int64_t low;
    std::int64_t high;
    std::int64_t binWidth;
  };
  const Case cases[] = {
      {"exact bins", 0, EXACT - 1, 1},
      {"first wider tier", EXACT, 10 * EXACT - 1, 10},
      {"second wider tier", 10 * EXACT, 100 * EXACT - 1, 100},
  };
  for (const Case& c : cases) {
    RandomSource rng;
    rng.Seed(42);
    // The first number is how many bins are one wide, the second how many wider tiers follow, each
    // reaching ten times further with bins ten times wider. Two tiers after 1000 reach 99999,
    // enough for the last case.
    world::FixedHistogram whole(EXACT, 2);
    world::FixedHistogram firstHalf(EXACT, 2);
    world::FixedHistogram secondHalf(EXACT, 2);
    std::vector<double> list;
    for (int i = 0; i < 5001; ++i) {
      const std::int64_t v = c.low + rng.Draw(c.high - c.low + 1);
      whole.Add(v);
      (i % 2 == 0 ? firstHalf : secondHalf).Add(v);
      list.push_back(static_cast<double>(v));
    }
    firstHalf.Merge(secondHalf);
    for (double p : {0.0, 0.05, 0.5, 0.95, 0.99, 1.0}) {
      const auto listed = static_cast<std::int64_t>(world::Quantile(list, p));
      // Moves the listed value down to the least value of its bin. In the second case 1237 lies
      // 237 above 1000, 237 % 10 is 7, and 1230 is expected; in the third 45678 becomes 45600.
      // With bins one wide the remainder is 0 and the value stands.
      const std::int64_t expected = listed - (listed - c.low) % c.binWidth;
      EXPECT_EQ(whole.Quantile(p), expected) << c.what << " p " << p;
      EXPECT_EQ(firstHalf.Quantile(p), expected) << c.what << " merged, p " << p;
    }
    EXPECT_EQ(whole.count(), 5001);
    EXPECT_EQ(firstHalf.count(), 5001);
  }

  // With one wider tier the bins end at 9999 and the last holds 9990 to 9999. The 5,000,000 is
  // therefore not lost but reads back as 9990, the least value of that bin.
  world::FixedHistogram ends(EXACT, 1);
  EXPECT_EQ(ends.Quantile(0.5), 0) << "empty";
  ends.Add(-5);
  ends.Add(5'000'000);
  EXPECT_EQ(ends.Quantile(0.0), 0) << "a negative value counts in the first bin";
  EXPECT_EQ(ends.Quantile(1.0), 9990) << "one past the last tier counts in the last bin";
}

// Sets a handful of fields and leaves the rest at RaceSample's defaults. Each sample has pools of
// 100 before the take and 80 after it, so four of them give the 20.0%, $80 of $400, that the next
// test looks for.
world::RaceSample Sample(char raceClass, int rank, double seconds) {
  world::RaceSample s;
  s.raceClass = raceClass;
  s.winnerBettingRank = rank;
  s.winningSeconds = seconds;
  s.grossPools = 100.0;
  s.netPools = 80.0;
  s.winPayoff = 4.0 * rank;
  return s;
}

TEST(RaceSample, TheReportCountsWhatTheSamplesHold) {
  // Two of the four winners were first in the betting, hence 50.0% for that rank. Class A averages
  // (100.0 + 100.4) / 2 = 100.2 seconds against 104.0 for class E, which is the 3.8 s looked for
  // below.
  std::vector<world::RaceSample> samples = {Sample('A', 1, 100.0), Sample('A', 1, 100.4),
                                            Sample('E', 2, 104.0), Sample('C', 8, 102.0)};
  samples[2].photo = true;
  samples[3].inquiry = true;
  samples[3].disqualified = true;
  const std::string report = world::Report(samples, "here");
  EXPECT_NE(report.find("4 headless races on here"), std::string::npos) << report;
  EXPECT_NE(report.find("1st          2   50.0%   about 36.7%"), std::string::npos) << report;
  EXPECT_NE(report.find("2nd          1   25.0%   about 21.0%"), std::string::npos) << report;
  EXPECT_NE(report.find("8th          1   25.0%\n"), std::string::npos) << report;
  EXPECT_NE(report.find("class A wins 3.8 s faster than class E"), std::string::npos) << report;
  EXPECT_NE(report.find("Photo finishes      25.0% of races (1)"), std::string::npos) << report;
  EXPECT_NE(report.find("Inquiries           25.0% of races (1)"), std::string::npos) << report;
  EXPECT_NE(report.find("disqualified 25.0% of races (1)"), std::string::npos) << report;
  EXPECT_NE(report.find("take    20.0% of the money bet ($80 of $400)"), std::string::npos)
      << report;
}

TEST(RaceSample, OddsAndMarginBandsStartAtTheirFirstFigure) {
  struct Case {
    double odds;
    int band;
  };
  const Case odds[] = {{0.1, 0}, {1.9, 0},  {2.0, 1},  {3.9, 1},  {4.0, 2},  {7.9, 2},
                       {8.0, 3}, {11.9, 3}, {12.0, 4}, {19.9, 4}, {20.0, 5}, {99.9, 5}};
  for (const Case& c : odds)
    EXPECT_EQ(world::OddsBand(c.odds), c.band) << c.odds;
  // Margins are in tenths of a length, so 10 is one length and opens band 1, and 100 is ten
  // lengths. Case holds them in its odds field, hence the cast back to int.
  const Case margins[] = {{0, 0}, {9, 0}, {10, 1}, {49, 1}, {50, 2}, {99, 2}, {100, 3}, {400, 3}};
  for (const Case& c : margins)
    EXPECT_EQ(world::MarginBand(static_cast<int>(c.odds)), c.band) << c.odds << " tenths";
}

// Four races on one board: a horse in each band, the same share of the win
// pool each (12.5%), the favourite on post 1.
world::RaceSample OnTheBoard(int winner, double payoff, int margin, int photoKind) {
  // Posts 2 and 3 share the band 2-4 and posts 6 and 7 share 12-20, while the others stand alone
  // in theirs. Over four races that makes 8 starts in each shared band and 4 in each of the rest.
  constexpr std::array<double, FIELD_SIZE> BOARD = {1.9, 2.0, 3.9, 4.0, 11.9, 12.0, 19.9, 20.0};
  world::RaceSample s;
  s.raceClass = 'C';
  s.winningSeconds = 101.0;
  s.winner = winner;
  s.winnerBettingRank = winner == 1 ? 1 : 5;
  s.favourite = 1;
  s.winPayoff = payoff;
  s.marginTenths = margin;
  // The kinds are 0 for no photo, 1, 2 and 3 for one at that place, and 4 for two photos, at first
  // and at third. The photo flag must agree, being true for each kind but 0.
  s.photoKind = photoKind;
  s.photo = photoKind != 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    s.odds[h] = BOARD[static_cast<std::size_t>(h - 1)];
    s.winShare[h] = 0.125;
  }
  return s;
}

TEST(RaceSample, TheReportShowsTheBoardTheMarginsThePostsAndThePhotosByPlace) {
  const std::vector<world::RaceSample> samples = {
      OnTheBoard(1, 5.80, 9, 4),     // the favourite, under a length; photos for first and third
      OnTheBoard(8, 42.00, 10, 2),   // the 20-1 shot by a length; a photo for second
      OnTheBoard(4, 10.00, 100, 0),  // the 4-1 horse by ten lengths
      OnTheBoard(1, 5.80, 50, 3),    // the favourite again by five; a photo for third
  };
  const std::string report = world::Report(samples, "here");
  // The return is what the band's $2 bets paid less what they cost, divided by the cost: (11.60 -
  // 8) / 8 = +0.45 under 2, and -1.00 where nothing was paid. The mean win payoff is 63.60 / 4 =
  // 15.90. Three races had a photo, yet the shares by place add up to 100%, because the first race
  // has one for first and one for third.
  for (const char* line : {
           // band     starts wins  rate  implied  return: what $2 bets paid, less the $2
           "  under 2          4         2   50.0%    12.5%   +0.45\n",  // $11.60 for $8
           "  2-4              8         0    0.0%    12.5%   -1.00\n",
           "  4-8              4         1   25.0%    12.5%   +0.25\n",  // $10 for $8
           "  8-12             4         0    0.0%    12.5%   -1.00\n",
           "  12-20            8         0    0.0%    12.5%   -1.00\n",
           "  20 up            4         1   25.0%    12.5%   +4.25\n",  // $42 for $8
           "The post-time favourite wins 50.0% and returns +0.45 a dollar.",
           // median, mean, p95, p99 of 5.80, 5.80, 10.00 and 42.00
           "  win    ($2)       5.80     15.90     42.00     42.00\n",
           "under 1 25.0%  1-4.9 25.0%  5-9.9 25.0%  10 up 25.0%\n",
           " 1:50.0% 2:0.0% 3:0.0% 4:25.0% 5:0.0% 6:0.0% 7:0.0% 8:25.0%\n",
           "Photo finishes      75.0% of races (3)",
           "for first 25.0%, for second 25.0%, for third 50.0% of races",
       }) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
}

// Real racing's bands start at their first figure, as the board's ladder
// takes a price (at or above its step), so no price of the board is split
// between two bands.
TEST(RaceSample, RealRacingsBandsHoldWholePricesOfTheBoard) {
  struct Case {
    double odds;
    int band;
  };
  const Case cases[] = {
      {0.1, 0},   {0.49, 0},   {0.5, 1},   {0.99, 1},  {1.0, 2},    {1.99, 2},
      {2.0, 3},   {2.45, 3},   {2.99, 3},  {3.0, 4},   {3.45, 4},   {4.0, 5},
      {4.45, 5},  {4.99, 5},   {5.0, 6},   {5.99, 6},  {6.0, 7},    {7.99, 7},
      {8.0, 8},   {9.99, 8},   {10.0, 9},  {11.99, 9}, {12.0, 10},  {14.99, 10},
      {15.0, 11}, {19.99, 11}, {20.0, 12}, {29.9, 12}, {30.0, 13},  {39.9, 13},
      {40.0, 14}, {49.9, 14},  {50.0, 15}, {99.9, 15}, {100.0, 16}, {250.0, 16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(world::RealOddsBand(c.odds), c.band) << c.odds;
  // Every step of the ladder, from its threshold to just below the next,
  // is in the band of the price its text reads.
  for (std::size_t k = 0; k < ODDS_LADDER.size(); ++k) {
    const OddsStep& step = ODDS_LADDER[k];
    std::string text(step.text);
    const auto dash = text.find('-');
    const double price = std::stod(text.substr(0, dash)) / std::stod(text.substr(dash + 1));
    const int band = world::RealOddsBand(price);
    EXPECT_EQ(world::RealOddsBand(step.threshold), band) << text;
    // Just under the next threshold is the highest price that still shows this step, so a band
    // edge lying inside a step would come to light here. The last step has no next one to stop
    // below.
    if (k + 1 < ODDS_LADDER.size()) {
      EXPECT_EQ(world::RealOddsBand(ODDS_LADDER[k + 1].threshold - 1e-9), band) << text;
    }
  }
}

// A race of OnTheBoard with its second and third, the place and show
// payoffs of the first three, and the favourite's morning line.
struct Placings {
  int second, third;
  double placeFirst, showFirst, placeSecond, showSecond, showThird;
  double favouriteLine;
};
// The sample comes in by value, so the caller's copy stays as it was. The morning line goes to the
// post held in s.favourite, which must be set before; OnTheBoard sets it to 1.
world::RaceSample Placed(world::RaceSample s, const Placings& p) {
  s.second = p.second;
  s.third = p.third;
  s.placePayoff = p.placeFirst;
  s.showPayoff = p.showFirst;
  s.placePayoffSecond = p.placeSecond;
  s.showPayoffSecond = p.showSecond;
  s.showPayoffThird = p.showThird;
  s.morningLine[s.favourite] = p.favouriteLine;
  return s;
}

// Two races on OnTheBoard's board, the favourite on post 1: it wins the
// first (its morning line 4-5) and runs second in the second, which the
// 20-1 shot wins with post 5 third.
TEST(RaceSample, TheReportGivesFlatPlaceAndShowBetsByRealBandAndOnTheFavourite) {
  const world::RaceSample first =
      Placed(OnTheBoard(1, 5.80, 9, 0), {2, 3, 4.00, 3.00, 3.60, 2.80, 2.40, 0.8});
  const world::RaceSample second =
      Placed(OnTheBoard(8, 42.00, 10, 0), {1, 5, 20.00, 10.00, 2.20, 2.20, 4.20, 1.5});
  // PaidOn gives what $2 on one post returned in this race. Post 5 ran third, so it pays 4.20 to
  // show and nothing to place; post 2 was not in the first three and pays nothing.
  EXPECT_EQ(world::PaidOn(second, 8).win, 42.00);
  EXPECT_EQ(world::PaidOn(second, 1).place, 2.20);
  EXPECT_EQ(world::PaidOn(second, 5).show, 4.20);
  EXPECT_EQ(world::PaidOn(second, 5).place, 0.0);
  EXPECT_EQ(world::PaidOn(second, 2).show, 0.0);

  const std::string report = world::Report({first, second}, "here");
  // A band without starts shows dashes, while one that started and never won shows zeros. Post 5
  // at 11.9 still counts in "10-1,11-1", whose band ends just below 12. The odds-on row counts one
  // race, as the favourite's line of 1.5 in the second race is above even money.
  for (const char* line : {
           // starts, wins, per $2, real racing's, placed, per $2, showed, per $2
           "  under 1-2        0      -      -  62.7% $1.74       -      -      -      -\n",
           // post 1: $5.80 to win, $4.00 + $2.20 to place, $3.00 + $2.20 to show, for $4
           "  1 to 9-5         2  50.0%  $2.90  33.0% $1.64  100.0%  $3.10 100.0%  $2.60\n",
           // post 2: second once, $3.60 and $2.80
           "  2-1, 5-2         2   0.0%  $0.00  23.7% $1.63   50.0%  $1.80  50.0%  $1.40\n",
           // post 5: third once, $4.20
           "  10-1,11-1        2   0.0%  $0.00   7.3% $1.65    0.0%  $0.00  50.0%  $2.10\n",
           // post 8: $42, $20 and $10 for $4
           "  20-29            2  50.0% $21.00   3.0% $1.52   50.0% $10.00  50.0%  $5.00\n",
           "  50-99            0      -      -      -     -       -      -      -      -\n",
           "  every race                   2   50.0%  $2.90  100.0%  $3.10  100.0%  $2.60\n",
           // the first race alone, $5.80, $4.00 and $3.00 for $2
           "  morning line odds-on         1  100.0%  $5.80  100.0%  $4.00  100.0%  $3.00\n",
       }) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  std::size_t from = 0;
  for (std::size_t end; (end = report.find('\n', from)) != std::string::npos; from = end + 1)
    EXPECT_LE(end - from, 80u) << "fits a terminal: " << report.substr(from, end - from);
}

// The real track's csv lines go on with a photo column for each place; the
// classic track's are as they always were.
TEST(RaceSample, RealCsvLinesHaveAPhotoColumnForEachPlace) {
  // The last character of the classic heading is its newline. It is cut off, the three columns
  // follow, and a newline goes back on at the end; the lines below are put together the same way.
  EXPECT_EQ(world::CsvHeading(Track::Real),
            world::CsvHeading().substr(0, world::CsvHeading().size() - 1) +
                ",photo_first,photo_second,photo_third\n");
  EXPECT_EQ(world::CsvHeading(Track::Classic), world::CsvHeading());
  struct Case {
    int kind;
    const char* places;
  };
  const Case cases[] = {{0, ",0,0,0"}, {1, ",1,0,0"}, {2, ",0,1,0"}, {3, ",0,0,1"}, {4, ",1,0,1"}};
  for (const Case& c : cases) {
    const world::RaceSample s = OnTheBoard(1, 5.80, 9, c.kind);
    const std::string classic = world::CsvLine(3, s);
    EXPECT_EQ(world::CsvLine(3, s, Track::Classic), classic);
    EXPECT_EQ(world::CsvLine(3, s, Track::Real),
              classic.substr(0, classic.size() - 1) + c.places + "\n")
        << c.kind;
  }
}

// Threads count their own races; merged, in whatever order they finish,
// the totals must be those of one run, to the last digit.
TEST(RaceSample, TotalsMergedInAnyOrderAreTheTotalsOfTheWholeRun) {
  RandomSource rng;
  rng.Seed(11);
  std::vector<world::RaceSample> samples;
  for (int i = 0; i < 3000; ++i) {
    // C++ does not fix the order in which a call's arguments are worked out, so another compiler
    // may hand these draws round differently. The test holds regardless, as it compares reports of
    // the same samples with each other.
    world::RaceSample s = OnTheBoard(
        1 + static_cast<int>(rng.Draw(FIELD_SIZE)), 2.2 + 0.2 * static_cast<double>(rng.Draw(500)),
        static_cast<int>(rng.Draw(150)), static_cast<int>(rng.Draw(5)));
    s.raceClass = static_cast<char>('A' + rng.Draw(5));
    s.winningSeconds = 95.0 + 0.1 * static_cast<double>(rng.Draw(150));
    s.exactaPayoff = 5.5 + 0.5 * static_cast<double>(rng.Draw(4000));
    // Dividing by 7 often gives amounts that no double holds exactly, and adding such amounts in
    // another order can change the last digits. This is what puts the merge to the test: plain
    // running sums could differ with the order.
    s.grossPools = 1000.0 + static_cast<double>(rng.Draw(100000)) / 7.0;  // no whole cents
    s.netPools = s.grossPools * 0.78;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      s.odds[h] = 0.1 * static_cast<double>(1 + rng.Draw(999));
      s.winShare[h] = 1.0 / (3.0 + static_cast<double>(h));
    }
    samples.push_back(s);
  }
  const std::string whole = world::Report(samples, "here");
  for (int parts : {2, 3, 7}) {
    std::vector<world::SimTotals> totals(static_cast<std::size_t>(parts));
    // Deals the races out unevenly. With 7 parts the term i * 7 drops out and i / 5 decides, so
    // races 0 to 4 go to part 0 and 5 to 9 to part 1; with 2 or 3 parts, neighbours within a run
    // of five go to different parts.
    for (std::size_t i = 0; i < samples.size(); ++i)
      totals[(i * 7 + i / 5) % static_cast<std::size_t>(parts)].Add(samples[i]);
    // Backwards, so that no part is merged in the order its races came.
    for (int p = parts - 2; p >= 0; --p)
      totals[static_cast<std::size_t>(parts - 1)].Merge(totals[static_cast<std::size_t>(p)]);
    EXPECT_EQ(world::Report(totals.back(), "here"), whole) << parts << " parts";
  }
}

// --- The command ---------------------------------------------------------------------

struct SmallSet {
  // Has to stand before dir: members are built in the order they are declared, and dir takes its
  // path from scratch.
  TempDataFolder scratch;
  fs::path dir = scratch.path() / "season";
  SmallSet() {
    // Two days are already raced in this set, so the simulator starts on day 3. The check is an
    // EXPECT because an ASSERT holds a return statement that a constructor does not allow.
    const ToolRun made =
        RunTool("torvale-newdata", {dir.string(), "--days", "2", "--seed", "4"}, scratch.path());
    EXPECT_EQ(made.exitCode, 0) << made.err;
  }
};

TEST(SimCommand, PrintsEverySectionAndLeavesTheSetAsItWas) {
  SmallSet set;
  // Three views of the folder, since each misses something: the bytes do not show a new file, the
  // listing does not show a changed one, and neither shows a file written again with the same
  // contents, which the time of writing can.
  const auto before = SetBytes(set.dir);
  const auto listing = Listing(set.dir);
  const auto stamp = fs::last_write_time(set.dir / "HRD.Dat");

  const ToolRun run = RunTool("torvale-sim", {set.dir.string(), "--races", "300", "--seed", "9"},
                              set.scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << "no progress bar off a terminal: " << run.err;
  for (const char* section :
       {"300 headless races on", "(day 3, seed 9)", "Win rate by betting rank", "real racing",
        "Winning times by class", "  all      300", "Payoffs", "win    ($2)", "exacta ($5)",
        "Photo finishes", "Inquiries", "disqualified", "The track's take"}) {
    EXPECT_NE(run.out.find(section), std::string::npos) << section << "\n" << run.out;
  }
  std::size_t from = 0;
  for (std::size_t end; (end = run.out.find('\n', from)) != std::string::npos; from = end + 1)
    EXPECT_LE(end - from, 80u) << "fits a terminal: " << run.out.substr(from, end - from);
  EXPECT_EQ(SetBytes(set.dir), before);
  EXPECT_EQ(Listing(set.dir), listing);
  EXPECT_EQ(fs::last_write_time(set.dir / "HRD.Dat"), stamp);

  const ToolRun again =
      RunTool("torvale-sim", {set.dir.string(), "--races=300", "--seed=9"}, set.scratch.path());
  EXPECT_EQ(again.out, run.out) << "the same seed gives the same races";
  const ToolRun other = RunTool("torvale-sim", {set.dir.string(), "--races", "300", "--seed", "10"},
                                set.scratch.path());
  EXPECT_NE(other.out, run.out);
}

TEST(SimCommand, CsvGivesOneLinePerRace) {
  SmallSet set;
  const ToolRun run =
      RunTool("torvale-sim", {set.dir.string(), "--races", "20", "--csv"}, set.scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = run.out.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(run.out.substr(from, at - from));
  ASSERT_EQ(lines.size(), 21u) << run.out;
  EXPECT_EQ(lines[0].rfind("race,day,race_of_day,class,winner,", 0), 0u) << lines[0];
  const auto fields = std::count(lines[0].begin(), lines[0].end(), ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Races count from 1, and the comma belongs to the check: without it a line that starts with
    // 10 would also pass for race 1.
    EXPECT_EQ(lines[i].rfind(std::to_string(i) + ",", 0), 0u) << lines[i];
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), fields) << lines[i];
  }
  // The tenth race is the first of the next day.
  EXPECT_EQ(lines[10].rfind("10,4,1,", 0), 0u) << lines[10];
}

TEST(SimCommand, TheBestRecordNamesItsHorseAsTheScreenShowsIt) {
  TempDataFolder folder;
  RandomSource rng;
  rng.Seed(5);
  newdata::DataSet set = newdata::BuildDataSet(rng);
  // Byte 0x82 is an e with an acute accent and 0x8A one with a grave accent; the output has them
  // in UTF-8, as C3 A9 and C3 A8. The spaces that fill up the name are gone from the printed text.
  set.horses[12].horseName = "Caf\x82 Cr\x8Ame     ";  // code page 437, as the files hold it
  // Ten starts is the least that counts for this record, and 7 of 10 is the 70% printed. Index 12
  // is the same horse in both lists, so the name and the career belong together.
  set.races[12].careerStarts = 10;
  set.races[12].careerWins = 7;
  newdata::WriteDataSet(set, false);

  const ToolRun run =
      RunTool("torvale-sim", {folder.path().string(), "--races", "1"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Best record of ten starts or more: Caf\xC3\xA9 Cr\xC3\xA8me, 7 wins of "
                         "10 (70%)\n"),
            std::string::npos)
      << run.out;
}

TEST(SimCommand, TheSameFiguresAndLinesWhateverTheNumberOfThreads) {
  SmallSet set;
  // Two full blocks and a short one of 30 races, so that four threads have several blocks to share
  // and the last block is not full.
  const std::string races = std::to_string(2 * world::BLOCK_RACES + 30);  // three blocks
  for (const char* csv : {"", "--csv"}) {
    std::vector<std::string> args = {set.dir.string(), "--races", races, "--seed", "6"};
    if (*csv) args.push_back(csv);
    // Kept last in the list, so that args.back() can put another number of threads in its place.
    args.push_back("--threads=1");
    const ToolRun one = RunTool("torvale-sim", args, set.scratch.path());
    args.back() = "--threads=4";
    const ToolRun four = RunTool("torvale-sim", args, set.scratch.path());
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(four.exitCode, 0) << four.err;
    EXPECT_EQ(four.out, one.out) << csv;
  }
  struct Wrong {
    std::vector<std::string> args;
    const char* says;
  };
  const Wrong wrongs[] = {
      {{"--track", "fast"}, "--track needs classic or real"},
      {{"--compare", "--track", "real"}, "--compare races both tracks"},
      {{"--compare", "--csv"}, "--compare prints a report"},
  };
  for (const Wrong& w : wrongs) {
    std::vector<std::string> args = {set.dir.string()};
    args.insert(args.end(), w.args.begin(), w.args.end());
    const ToolRun run = RunTool("torvale-sim", args, set.scratch.path());
    EXPECT_EQ(run.exitCode, 2) << w.says;
    EXPECT_NE(run.err.find(w.says), std::string::npos) << run.err;
  }
  for (const char* wrong : {"0", "257", "all"}) {
    const ToolRun run =
        RunTool("torvale-sim", {set.dir.string(), "--threads", wrong}, set.scratch.path());
    EXPECT_EQ(run.exitCode, 2) << wrong;
    EXPECT_NE(run.err.find("number of threads 1..256"), std::string::npos) << run.err;
  }
}

TEST(SimCommand, CsvKeepsItsColumnsAndAddsTheOddsByPost) {
  SmallSet set;
  const ToolRun run =
      RunTool("torvale-sim", {set.dir.string(), "--races", "60", "--csv"}, set.scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::vector<std::string>> rows;
  std::size_t from = 0;
  for (std::size_t at; (at = run.out.find('\n', from)) != std::string::npos; from = at + 1) {
    std::vector<std::string> fields;
    const std::string line = run.out.substr(from, at - from);
    // The last field has no comma after it: find gives npos, std::min brings that back to the
    // line's length, and the next f lies beyond it and ends the loop. The <= lets an empty last
    // field be kept as well.
    for (std::size_t f = 0, comma; f <= line.size(); f = comma + 1) {
      comma = std::min(line.find(',', f), line.size());
      fields.push_back(line.substr(f, comma - f));
    }
    rows.push_back(fields);
  }
  ASSERT_EQ(rows.size(), 61u);
  // Written out in full, so a column renamed, moved or left out shows up here. Counting from 0,
  // winner is column 4, winner_odds 7 and odds_1 18.
  const std::vector<std::string> heading = {"race",
                                            "day",
                                            "race_of_day",
                                            "class",
                                            "winner",
                                            "winner_record",
                                            "winner_betting_rank",
                                            "winner_odds",
                                            "winning_seconds",
                                            "photo",
                                            "inquiry",
                                            "disqualified",
                                            "win_payoff",
                                            "place_payoff",
                                            "show_payoff",
                                            "exacta_payoff",
                                            "gross_pools",
                                            "net_pools",
                                            "odds_1",
                                            "odds_2",
                                            "odds_3",
                                            "odds_4",
                                            "odds_5",
                                            "odds_6",
                                            "odds_7",
                                            "odds_8"};
  EXPECT_EQ(rows[0], heading);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), heading.size()) << r;
    const int winner = std::stoi(rows[r][4]);
    // An ASSERT, as the winner goes into the index below. The 17 is the column before odds_1, so
    // post 3 has its odds in column 20.
    ASSERT_TRUE(winner >= 1 && winner <= FIELD_SIZE) << r;
    EXPECT_EQ(rows[r][17 + static_cast<std::size_t>(winner)], rows[r][7])
        << "the winner's odds are those of its post, race " << r;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const double odds = std::stod(rows[r][17 + static_cast<std::size_t>(h)]);
      EXPECT_TRUE(odds >= 0.1 && odds <= 99.9) << odds << " race " << r;
    }
  }
}

// Splits text at its newlines and leaves them out. Empty lines are kept, but whatever follows the
// last newline is dropped, so a count of lines also shows that the last one was finished.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  return lines;
}

TEST(SimCommand, RacesTheFoldersTrackOrTheOneChosenAndComparesTheTwo) {
  SmallSet set;  // a classic folder
  const fs::path realDir = set.scratch.path() / "real";
  const ToolRun made = RunTool(
      "torvale-newdata", {realDir.string(), "--days", "0", "--track", "real"}, set.scratch.path());
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // Few races: a real-track card runs its race many times over.
  const std::vector<std::string> few = {"--races", "5", "--seed", "3"};
  auto sim = [&](const fs::path& dir, std::vector<std::string> more) {
    std::vector<std::string> args = {dir.string()};
    args.insert(args.end(), few.begin(), few.end());
    args.insert(args.end(), more.begin(), more.end());
    return RunTool("torvale-sim", args, set.scratch.path());
  };

  struct Case {
    const fs::path& dir;
    std::vector<std::string> more;
    const char* track;
  };
  // Without --track the folder decides; with it the option wins, in both directions and in either
  // spelling.
  const Case cases[] = {
      {set.dir, {}, "classic"},
      {set.dir, {"--track", "real"}, "real"},
      {realDir, {}, "real"},
      {realDir, {"--track=classic"}, "classic"},
  };
  std::vector<std::string> reports;
  for (const Case& c : cases) {
    const ToolRun run = sim(c.dir, c.more);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Marks the end of the heading line. The text searched for starts with that very newline, so
    // finding it at second means the track is named on the line right after the heading.
    const std::size_t second = run.out.find('\n');
    EXPECT_EQ(run.out.find("\nunder the rules of the " + std::string(c.track) + " track\n"), second)
        << "the line after the heading\n"
        << run.out;
    // Drops the heading and the line that names the track. The comparison of reports after the
    // loop would otherwise pass on the track's name alone.
    reports.push_back(run.out.substr(run.out.find('\n', second + 1)));
  }
  EXPECT_NE(reports[1], reports[0]) << "the real track's races are its own";

  const ToolRun compare = sim(set.dir, {"--compare"});
  ASSERT_EQ(compare.exitCode, 0) << compare.err;
  EXPECT_EQ(compare.out.rfind("5 headless races on ", 0), 0u) << compare.out;
  EXPECT_NE(compare.out.find("\nunder the rules of each track, classic beside real\n"),
            std::string::npos)
      << compare.out;
  for (const char* row :
       {"under 2", "20 up", "the favourite's return a dollar", "exacta ($5) payoff p99",
        "wins from post 8", "won by 10 lengths or more", "the track's take"}) {
    EXPECT_NE(compare.out.find(row), std::string::npos) << row << "\n" << compare.out;
  }
  for (const std::string& line : Lines(compare.out))
    EXPECT_LE(line.size(), 80u) << "fits a terminal: " << line;
  EXPECT_EQ(Listing(realDir).count("TRACK.TXT"), 1u) << "the folder's choice is left as it was";
}

// On the real track the csv lines carry a photo column for each place,
// which together say what the photo column says.
TEST(SimCommand, RealCsvLinesSayForWhichPlaceThePhotoWas) {
  SmallSet set;
  const ToolRun run =
      RunTool("torvale-sim", {set.dir.string(), "--track", "real", "--races", "4", "--csv"},
              set.scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0] + "\n", world::CsvHeading(Track::Real));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; (at = lines[i].find(',', from)) != std::string::npos; from = at + 1)
      fields.push_back(lines[i].substr(from, at - from));
    fields.push_back(lines[i].substr(from));
    // The 26 classic columns and three for the photos, which are therefore at 26, 27 and 28; the
    // photo column itself is at 9.
    ASSERT_EQ(fields.size(), 29u) << lines[i];
    const bool any = fields[26] == "1" || fields[27] == "1" || fields[28] == "1";
    EXPECT_EQ(fields[9], any ? "1" : "0") << lines[i];
  }
}

// A real-track run shorter than a block leaves all but one thread to share
// the cards' chance estimates: the races and the report are those of one
// thread.
TEST(SimCommand, RealRacesOnSpareThreadsAreThoseOfOneThread) {
  SmallSet set;
  for (const char* csv : {"", "--csv"}) {
    std::vector<std::string> args = {set.dir.string(), "--track", "real", "--races", "6",
                                     "--seed",         "8"};
    if (*csv) args.push_back(csv);
    args.push_back("--threads=1");
    const ToolRun one = RunTool("torvale-sim", args, set.scratch.path());
    args.back() = "--threads=6";
    const ToolRun six = RunTool("torvale-sim", args, set.scratch.path());
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(six.exitCode, 0) << six.err;
    EXPECT_EQ(six.out, one.out) << csv;
  }
}

TEST(SimCommand, MistakesAndAFolderWithoutASet) {
  TempDataFolder scratch;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const std::string empty = scratch.path().string();
  // Exit code 2 is for a command line that cannot be followed, 1 for a proper one whose folder
  // holds no set; that last message names torvale-newdata, the tool that makes one. The -1 after
  // --seed is refused as a number, not taken for another option.
  const Case cases[] = {
      {{}, 2, "DIR is missing"},
      {{empty, "--races", "0"}, 2, "number of races"},
      {{empty, "--races", "many"}, 2, "number of races"},
      {{empty, "--seed", "-1"}, 2, "whole number"},
      {{empty, "--fast"}, 2, "unknown option --fast"},
      {{empty, empty}, 2, "one folder only"},
      {{empty}, 1, "torvale-newdata"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool("torvale-sim", c.args, scratch.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.says << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // Works because RunTool removes its own two files from the folder after each run.
  EXPECT_TRUE(Listing(scratch.path()).empty()) << "nothing was written";
}

}  // namespace
}  // namespace torvale

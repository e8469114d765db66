// The race engine: ranking, lengths texts, fractions and ratings, the
// favourite mark, the segment drags and bonuses, the final pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "race/race.h"
#include "race/race_fixture.h"
#include "race/race_internal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Headless;
using testing::MakePlainCard;
using testing::MakeRaceCard;
using testing::OrderInPostOrder;
using testing::RaceAt;

// --- Ranking and lengths -------------------------------------------------

TEST(RankField, EqualProgressPutsTheHigherNumberAheadByANose) {
  Headless headless;
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(1, {500, 600, 600, 400, 300, 200, 100, 0});
  RankField(gs, gs, race);

  const std::array<int, FIELD_SIZE> expected = {3, 2, 1, 4, 5, 6, 7, 8};
  for (int k = 1; k <= FIELD_SIZE; ++k)
    EXPECT_EQ(gs.finishOrder[k], expected[k - 1]) << k;
  EXPECT_EQ(race.behindLeaderText[3], "-ns");  // its lead over horse 2 is 0
  EXPECT_EQ(gs.callMargin[1][3], "-ns");
  EXPECT_EQ(race.behindLeaderText[2], "-ns");
  EXPECT_EQ(race.behindLeaderText[1], "-10");
  EXPECT_EQ(gs.callMargin[1][2], "-10");
  EXPECT_EQ(gs.callMargin[1][8], "   ");  // nobody behind the last horse
  EXPECT_EQ(race.lengthsBehind[3], 0);    // tenths
  EXPECT_EQ(race.lengthsBehind[1], 100);
  for (int k = 1; k <= FIELD_SIZE; ++k)
    EXPECT_EQ(race.prevRank[gs.finishOrder[k]], k);
}

TEST(RankField, TheLeaderShowsItsOwnLead) {
  Headless headless;
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(2, {1000, 980, 979, 900, 850, 800, 700, 600});
  RankField(gs, gs, race);
  EXPECT_EQ(race.behindLeaderText[1], "-2 ");
  EXPECT_EQ(race.lengthsBehind[1], 20);
  EXPECT_EQ(race.behindLeaderText[2], "-2 ");
  EXPECT_EQ(gs.callMargin[2][2], "-ns");  // one tenth over horse 3
  EXPECT_EQ(race.behindLeaderText[3], "-2 ");
  EXPECT_EQ(race.behindLeaderText[4], "-10");
}

TEST(RankField, MarginsInTheGapBelowTwentyLengthsKeepTheLastCallsText) {
  Headless headless;
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(2, {1000, 835, 834, 833, 700, 600, 500, 400});
  race.behindLeaderText[2] = "-9 ";
  RankField(gs, gs, race);
  EXPECT_EQ(race.behindLeaderText[2], "-9 ");  // 165 tenths: no row matches
  EXPECT_EQ(race.behindLeaderText[3], "   ");  // 166 tenths, blank since the start
  EXPECT_EQ(race.behindLeaderText[4], "-20");  // 167 tenths
}

TEST(RankField, TheFinalPassKeepsThePhotoOrderAndShowsANegativeMarginAsANose) {
  Headless headless;
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(FINAL_PASS, {1002, 1000, 990, 980, 970, 960, 950, 940});
  // The photo gave it to horse 2 without moving anybody's progress.
  const std::array<int, FIELD_SIZE> order = {2, 1, 3, 4, 5, 6, 7, 8};
  for (int k = 1; k <= FIELD_SIZE; ++k)
    gs.finishOrder[k] = static_cast<std::int16_t>(order[k - 1]);

  RankField(gs, gs, race);
  RecordCall(gs, race, CALLS);

  for (int k = 1; k <= FIELD_SIZE; ++k)
    EXPECT_EQ(gs.finishOrder[k], order[k - 1]);
  EXPECT_EQ(gs.callMargin[7][2], "-ns");
  EXPECT_EQ(gs.todayCallLen[7][2], "-ns");
  EXPECT_EQ(gs.todayCallPos[7][2], 1);
  EXPECT_EQ(gs.todayCallPos[7][1], 2);
  EXPECT_EQ(gs.callMargin[7][1], "-1 ");  // 10 tenths over horse 3
  EXPECT_EQ(gs.callMargin[7][8], "   ");
}

// --- Fractions and ratings -------------------------------------------------

TEST(ComputeFractions, HalfMileAndStretchTimesOfTheLeader) {
  Headless headless;
  const struct {
    int call;
    int leaderProgress;
    const char* text;
  } cases[] = {
      {3, 2140, "47.2"},
      {3, 4500, "0.0"},
      // Times are held within what their four characters show, 0.0 to 99.9,
      // so no figures in a horse file can make a negative or cut-off time.
      {3, 4520, "0.0"},
      {3, -500, "99.9"},
      {3, -32768, "99.9"},
      {3, 32767, "0.0"},
      {5, 4055, "1:13.9"},
      {5, 4275, "1:9.5"},
      {5, 4770, "1:0.0"},
      {5, -32768, "1:99.9"},
      // A distance that is not a whole tenth of a second is rounded to the
      // nearest one, on either side of zero.
      {3, 2141, "47.2"},
      {3, 2143, "47.1"},
      {3, 4502, "0.0"},
      {3, 2247, "45.1"},
      {5, 4056, "1:13.9"},
      {5, 4058, "1:13.8"},
  };
  for (const auto& c : cases) {
    GameState gs = MakePlainCard();
    OrderInPostOrder(gs);
    RaceState race = RaceAt(c.call, {c.leaderProgress, 0, 0, 0, 0, 0, 0, 0});
    ComputeFractions(gs, gs, race);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const std::string time = c.call == 3 ? gs.halfMileTime[h].str() : gs.stretchTime[h].str();
      EXPECT_EQ(time, c.text) << c.leaderProgress;
    }
  }
}

TEST(ComputeFractions, FinalTimesAndSpeedRatings) {
  Headless headless;
  GameState gs = MakePlainCard();
  OrderInPostOrder(gs);
  RaceState race = RaceAt(CALLS, {5500, 5450, 5451, 5000, 4000, 3000, 1000, 0});
  // Not the order of progress: times follow each horse's own progress.
  ComputeFractions(gs, gs, race);

  const struct {
    int h;
    const char* time;
    int rating;
  } expected[] = {
      {1, "1:40.0", 99},  // 100 before the cap
      {2, "1:41.0", 90}, {3, "1:41.0", 90}, {4, "1:50.0", 0},
      {5, "1:70.0", 0},  {8, "1:99.9", 0},  // 150 seconds: held at what the time field shows
  };
  for (const auto& e : expected) {
    EXPECT_EQ(gs.finalTime[e.h].str(), e.time) << e.h;
    EXPECT_EQ(gs.todayRating[e.h], e.rating) << e.h;
  }
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(gs.winningTime[h], "1:40.0");
}

// Every final time the field can show, and those held at its ends, is
// "1:" and the seconds past the minute as the one-decimal writer writes
// them in two columns.
TEST(ComputeFractions, EveryFinalTimeIsTheMinuteAndTheOneDecimalSeconds) {
  Headless headless;
  GameState gs = MakePlainCard();
  OrderInPostOrder(gs);
  for (int first = -1000; first <= 12000; first += 8) {
    std::array<int, FIELD_SIZE> progress{};
    for (int h = 0; h < FIELD_SIZE; ++h)
      progress[static_cast<std::size_t>(h)] = first + h;
    RaceState race = RaceAt(CALLS, progress);
    ComputeFractions(gs, gs, race);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const int distance = 10500 - race.progress[h];  // in fifths of a length: tenths of a second
      const int tenths = distance >= 0 ? (distance + 2) / 5 : -((-distance + 2) / 5);
      const std::string expected = "1:" + OneDecimal(std::clamp(tenths - 600, 0, 999), 2).str();
      ASSERT_EQ(gs.finalTime[h].str(), expected) << race.progress[h];
    }
  }
}

TEST(ComputeFractions, TheHorseThatLostItsJockeyFell) {
  Headless headless;
  GameState gs = MakePlainCard();
  OrderInPostOrder(gs);
  RaceState race = RaceAt(CALLS, {5450, 5400, 5350, 5300, 5250, 5200, 5150, 5100});
  race.jockeyLost = true;
  ComputeFractions(gs, gs, race);
  EXPECT_EQ(gs.finalTime[8], " fell ");
  EXPECT_EQ(gs.todayRating[8], 20);  // still rated
  EXPECT_EQ(gs.finalTime[7], "1:47.0");
  EXPECT_EQ(gs.winningTime[8], "1:41.0");
}

TEST(ComputeFractions, TheFavouriteIsMarkedAtTheHalfMile) {
  Headless headless;
  const struct {
    std::array<double, FIELD_SIZE> winPool;
    int favourite;
    const char* before;
    const char* after;
  } cases[] = {
      {{100, 100, 100, 900, 100, 100, 100, 100}, 4, " 2.5", "^2.5"},
      {{100, 100, 100, 100, 100, 900, 100, 100}, 6, "12.0", "^2.0"},
      // Equal money: the higher program number is the favourite.
      {{500, 100, 500, 100, 100, 100, 100, 100}, 3, " 1.5", "^1.5"},
  };
  for (const auto& c : cases) {
    GameState gs = MakePlainCard();
    OrderInPostOrder(gs);
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gs.winPool[h] = c.winPool[h - 1];
    gs.oddsDecimalText[c.favourite] = c.before;
    RaceState race = RaceAt(3, {2200, 2100, 2000, 1900, 1800, 1700, 1600, 1500});
    ComputeFractions(gs, gs, race);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      if (h == c.favourite) {
        EXPECT_EQ(gs.oddsDecimalText[h].str(), c.after);
      } else {
        EXPECT_EQ(gs.oddsDecimalText[h], " 5.0") << h;
      }
    }
  }
}

// --- Segments --------------------------------------------------------------

TEST(ApplySegmentDrag, AHorseWithoutPastRacesLosesNineEverySegment) {
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(1, {1000, 0, 0, 0, 0, 0, 0, 0});
  for (int s = 1; s <= CALLS; ++s) {
    race.callIndex = s;
    race.progress[1] = 1000;
    const bool classDrag = s == 2 || s == 4 || s == 6;
    if (classDrag) {
      gs.rng.Script({0, 0});
    } else {
      gs.rng.Script({0});
    }
    const auto before = gs.rng.drawCount();
    ApplySegmentDrag(gs, gs, race, 1);
    EXPECT_EQ(race.progress[1], 991) << "segment " << s;
    EXPECT_EQ(gs.rng.drawCount() - before, classDrag ? 2u : 1u) << "segment " << s;
  }
}

TEST(ApplySegmentDrag, MissingRacesCostMoreTheMoreRecentTheyAre) {
  const struct {
    std::array<bool, PAST_RACES> ran;
    int loss;
  } cases[] = {
      {{true, true, true}, 0},  {{false, true, true}, 2},  {{true, false, true}, 3},
      {{true, true, false}, 4}, {{false, false, true}, 5},
  };
  for (const auto& c : cases) {
    GameState gs = MakePlainCard();
    for (int r = 1; r <= PAST_RACES; ++r)
      gs.ppCallPos[1][r][1] = c.ran[r - 1] ? 4 : 0;
    RaceState race = RaceAt(3, {1000, 0, 0, 0, 0, 0, 0, 0});
    gs.rng.Script({0});
    ApplySegmentDrag(gs, gs, race, 1);
    EXPECT_EQ(race.progress[1], 1000 - c.loss);
  }
}

TEST(ApplySegmentDrag, SpreadAndClassDragRanges) {
  const struct {
    int segment;
    char raceClass;
    int spread;     // random(spread)
    int classDrag;  // random(classDrag), 0 = no draw
  } cases[] = {
      {1, 'E', 16, 0}, {2, 'A', 24, 1}, {2, 'E', 24, 5},  {3, 'E', 32, 0}, {4, 'C', 24, 3},
      {5, 'D', 22, 0}, {6, 'B', 20, 4}, {6, 'E', 20, 10}, {7, 'E', 16, 0},
  };
  for (const auto& c : cases) {
    GameState gs = MakePlainCard();
    gs.raceClass = c.raceClass;
    for (int r = 1; r <= PAST_RACES; ++r)
      gs.ppCallPos[1][r][1] = 5;
    RaceState race = RaceAt(c.segment, {1000, 0, 0, 0, 0, 0, 0, 0});
    // The largest value of each range is accepted ...
    if (c.classDrag > 0) {
      gs.rng.Script({c.spread - 1, c.classDrag - 1});
    } else {
      gs.rng.Script({c.spread - 1});
    }
    ApplySegmentDrag(gs, gs, race, 1);
    EXPECT_EQ(race.progress[1], 1000 - (c.spread - 1) - std::max(0, c.classDrag - 1))
        << "segment " << c.segment << " class " << c.raceClass;
    EXPECT_TRUE(gs.rng.ScriptEmpty());
    // ... and one more is outside it.
    gs.rng.Script({c.spread});
    EXPECT_THROW(ApplySegmentDrag(gs, gs, race, 1), std::logic_error) << "segment " << c.segment;
  }
}

TEST(PastPositionDrag, RangeGrowsWithThePastPositionsAtThatCall) {
  const struct {
    int call;
    std::array<int, PAST_RACES> positions;
    double d;
    int range;
  } cases[] = {
      {1, {0, 0, 0}, 4.0, 1}, {7, {0, 0, 0}, 1.5, 1},  {1, {1, 2, 3}, 4.0, 3},
      {2, {8, 8, 8}, 3.0, 9}, {7, {8, 8, 8}, 1.5, 17}, {5, {0, 1, 1}, 2.0, 2},
  };
  for (const auto& c : cases) {
    GameState gs = MakePlainCard();
    for (int r = 1; r <= PAST_RACES; ++r)
      gs.ppCallPos[c.call][r][2] = static_cast<std::int16_t>(c.positions[r - 1]);
    gs.rng.Script({c.range - 1});
    EXPECT_EQ(PastPositionDrag(gs, gs, c.call, 2, c.d), c.range - 1);
    gs.rng.Script({c.range});
    EXPECT_THROW(PastPositionDrag(gs, gs, c.call, 2, c.d), std::logic_error) << c.range;
  }
  // Without past races the draw is always 0.
  GameState gs = MakePlainCard();
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(PastPositionDrag(gs, gs, 3, 1, 3.0), 0);
}

TEST(InTheMoneyBonus, FromTheCareerRecord) {
  const struct {
    int starts, wins, places, shows, bonus;
  } cases[] = {
      {0, 0, 0, 0, 5},  // no starts: the ratio is 1
      {10, 0, 0, 0, 0}, {10, 1, 0, 0, 1},  {10, 1, 1, 0, 1}, {10, 1, 1, 1, 2},
      {10, 3, 2, 2, 5}, {10, 10, 0, 0, 5}, {30, 1, 1, 1, 1}, {50, 1, 1, 1, 0},
  };
  for (const auto& c : cases) {
    GameState gs = MakePlainCard();
    gs.careerStarts[1] = static_cast<std::int16_t>(c.starts);
    gs.careerWins[1] = static_cast<std::int16_t>(c.wins);
    gs.careerPlaces[1] = static_cast<std::int16_t>(c.places);
    gs.careerShows[1] = static_cast<std::int16_t>(c.shows);
    EXPECT_EQ(InTheMoneyBonus(gs, 1), c.bonus) << c.starts << " starts";
  }
}

// The race's figures over 5, 7.5 and 2 (and the past positions over their
// divisors) are worked in whole numbers; they must round exactly as the
// doubles did, over every value sixteen-bit figures and their sums reach.
TEST(NearestQuotient, RoundsAsTheDoublesDid) {
  // Divisors that are not whole are doubled together with the figure. Over 7.5 becomes twice the
  // figure over 15, so 109 gives 218 / 15 = 14.53 and rounds to 15; over 1.5 becomes twice the
  // figure over 3.
  struct Case {
    int scale;  // the numerator is the figure times this
    int den;    // over this: figure / (den / scale)
  };
  for (Case c :
       {Case{1, 2}, Case{1, 5}, Case{2, 15}, Case{2, 3}, Case{2, 4}, Case{2, 6}, Case{2, 8}}) {
    // Each of these divisors is exact as a double, so the reference value is off by no more than
    // the division itself.
    const double d = static_cast<double>(c.den) / c.scale;
    // Three sixteen-bit figures add up to at most 98304 in size, which this range covers on both
    // sides of zero. ASSERT stops at the first mismatch instead of reporting up to 1.4 million of
    // them.
    for (int figure = -100000; figure <= 100000; ++figure)
      ASSERT_EQ(NearestQuotient(c.scale * figure, c.den), Nearest(figure / d))
          << figure << " / " << d;
  }
}

TEST(RunSegment, ExtremeFiguresAreHeldWithinSixteenBitsAndNeverWrap) {
  Headless headless;
  struct Case {
    std::int16_t fast;  // every figure of horse 3
    std::int16_t slow;  // every figure of horse 6
  };
  for (Case c : {Case{32767, -32768}, Case{20000, -20000}, Case{32767, 0}, Case{0, -32768}}) {
    SCOPED_TRACE(std::to_string(c.fast) + " / " + std::to_string(c.slow));
    GameState gs = MakePlainCard();
    // Segments 1 to 6 are the ones that use a figure; the run to the wire has none, so there is
    // nothing to set for a seventh.
    for (int s = 1; s <= 6; ++s) {
      gs.segFigure[s][3] = c.fast;
      gs.segFigure[s][6] = c.slow;
    }
    gs.lateFigure[3] = gs.midFigure[3] = c.fast;
    gs.lateFigure[6] = gs.midFigure[6] = c.slow;
    SimulateRace(gs, LateMoney::Skip);
    // Held, the fastest horse stays in front and the slowest behind; a
    // wrapped sum would have thrown either to the other end of the field.
    if (c.fast != 0) {
      EXPECT_EQ(gs.finishOrder[1], 3);
    }
    if (c.slow != 0) {
      EXPECT_EQ(gs.finishOrder[FIELD_SIZE], 6);
    }
    // Every time is a well-formed, non-negative time.
    const auto wellFormed = [](const std::string& t, bool minute) {
      const std::string seconds = minute ? t.substr(2) : t;
      if (minute && t.substr(0, 2) != "1:") return false;
      const std::size_t point = seconds.find('.');
      if (point == std::string::npos || point == 0 || point > 2 || point + 2 != seconds.size())
        return false;
      return std::all_of(seconds.begin(), seconds.end(),
                         [](char ch) { return ch == '.' || (ch >= '0' && ch <= '9'); });
    };
    // One entry is enough for these two times, because the leader's is stored for the whole field.
    // The final times differ from horse to horse and are checked one by one.
    EXPECT_TRUE(wellFormed(gs.halfMileTime[1].str(), false)) << gs.halfMileTime[1].str();
    EXPECT_TRUE(wellFormed(gs.stretchTime[1].str(), true)) << gs.stretchTime[1].str();
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      // The horse that lost its jockey has a word in place of a time, and which card produces one
      // is up to the random draws.
      if (gs.finalTime[h] == " fell ") continue;
      EXPECT_TRUE(wellFormed(gs.finalTime[h].str(), true)) << h << " " << gs.finalTime[h].str();
    }
  }
}

TEST(RunSegment, TheStartSetsProgressAndGivesTheInsidePostsTheirBonus) {
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(1, {9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999});
  gs.segFigure[1][5] = 45;
  // Per horse: the spread, then a past-position drag of range 1.
  gs.rng.Script({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0});
  RunSegment(gs, gs, gs, gs, race, 1);
  const std::array<int, FIELD_SIZE> bonus = {6, 6, 4, 4, 2, 2, 0, 0};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_EQ(race.progress[h], 390 + gs.segFigure[1][h] - 9 - h + bonus[h - 1]) << h;
  }
  EXPECT_TRUE(gs.rng.ScriptEmpty());
}

TEST(RunSegment, SurgesAtTheFarTurnDependOnTheOddsButAreDrawnForEveryHorse) {
  GameState gs = MakePlainCard();
  const struct {
    double odds;
    bool longShot, midPrice;  // the one-in-15 and one-in-7 draws come up
    int surge;
  } horses[FIELD_SIZE] = {
      {10.0, true, false, 10}, {10.0, false, true, 10}, {9.0, true, false, 0},
      {3.0, false, true, 10},  {2.9, false, true, 0},   {10.0, true, true, 20},
      {2.0, true, true, 0},    {9.5, false, false, 0},
  };
  RaceState race = RaceAt(4, {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000});
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const auto& x = horses[h - 1];
    gs.oddsValue[h] = x.odds;
    // spread, class 'A', one in 15, one in 7, past-position drag
    gs.rng.Script({0, 0, x.longShot ? 1 : 0, x.midPrice ? 1 : 0, 0});
  }
  RunSegment(gs, gs, gs, gs, race, 4);
  EXPECT_TRUE(gs.rng.ScriptEmpty());
  // 890 + 30, less 9 for the missing past, +5 for no starts, +7 late figure.
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(race.progress[h], 2000 + 920 - 9 + 5 + 7 + horses[h - 1].surge) << h;
}

TEST(RunSegment, TheStretchPaysTheClosersAndCanStopAShortPricedHorse) {
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(5, {3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000});
  const std::array<int, FIELD_SIZE> positionSum = {3, 9, 24, 10, 3, 3, 3, 3};
  const std::array<double, FIELD_SIZE> odds = {2.9, 3.0, 5.0, 0.5, 2.0, 2.0, 2.0, 2.0};
  const std::array<int, FIELD_SIZE> stopped = {1, 1, 1, 1, 0, 0, 0, 0};  // random(15) = 1
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    race.positionSum[h] = static_cast<std::int16_t>(positionSum[h - 1]);
    gs.oddsValue[h] = odds[h - 1];
    gs.rng.Script({0, 0, stopped[h - 1]});
  }
  RunSegment(gs, gs, gs, gs, race, 5);
  const std::array<int, FIELD_SIZE> closing = {2, 5, 12, 5, 2, 2, 2, 2};  // nearest(sum / 2)
  const std::array<int, FIELD_SIZE> penalty = {10, 0, 0, 10, 0, 0, 0, 0};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(race.progress[h], 3000 + 1055 - 9 + closing[h - 1] - penalty[h - 1]) << h;
}

TEST(RunSegment, WeightAndClassSlowTheDrivingSegment) {
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(6, {4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000});
  gs.weightCarried[1] = 128;  // 10 over the mark
  gs.classRating[1] = 109;    // nearest(14.53) = 15
  gs.weightCarried[2] = 108;
  gs.classRating[2] = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.rng.Script({0, 0, 0});  // spread, class 'A', drag
  RunSegment(gs, gs, gs, gs, race, 6);
  EXPECT_EQ(race.progress[1], 4000 + 920 - 9 - 10 - 15);
  EXPECT_EQ(race.progress[2], 4000 + 920 - 9);
  EXPECT_EQ(race.progress[3], 4000 + 920 - 9 - 3 - 1);  // 114 lb, class 10
}

TEST(RunSegment, TheFirstTurnStartsTheClosersCountAfresh) {
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(2, {500, 500, 500, 500, 500, 500, 500, 500});
  gs.segFigure[2][4] = 51;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    race.positionSum[h] = 7;   // whatever a previous race left
    gs.rng.Script({h, 0, 0});  // spread, class 'A', past-position drag
  }
  RunSegment(gs, gs, gs, gs, race, 2);
  EXPECT_TRUE(gs.rng.ScriptEmpty());
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_EQ(race.progress[h], 500 + 750 + gs.segFigure[2][h] - 9 - h) << h;
    EXPECT_EQ(race.positionSum[h], 0) << h;
  }
}

TEST(RunSegment, TheWireHasNoFigureOnlyTheClosersAndTheFixedRun) {
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(7, {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000});
  const std::array<int, FIELD_SIZE> positionSum = {3, 7, 24, 8, 5, 12, 21, 18};
  const std::array<int, FIELD_SIZE> closing = {2, 4, 12, 4, 3, 6, 11, 9};  // halves away
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    race.positionSum[h] = static_cast<std::int16_t>(positionSum[h - 1]);
    gs.rng.Script({2, 0});  // spread, past-position drag; no class drag
  }
  RunSegment(gs, gs, gs, gs, race, 7);
  EXPECT_TRUE(gs.rng.ScriptEmpty());
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(race.progress[h], 5000 - 9 - 2 + closing[h - 1] + 505) << h;
}

TEST(RunSegment, TheLastJockeyAlsoRodeTheLastRace) {
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(3, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
  gs.ppJockeyNo[3][1] = gs.jockeyRecordNo[1];
  gs.ppJockeyNo[3][2] = static_cast<std::int16_t>(gs.jockeyRecordNo[2] + 1);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.rng.Script({0, 0});
  RunSegment(gs, gs, gs, gs, race, 3);
  EXPECT_EQ(race.progress[1], 1000 + 1030 - 9 + 2 + 10);
  EXPECT_EQ(race.progress[2], 1000 + 1030 - 9 + 10);
}

// --- The whole race on the screen ------------------------------------------

TEST(RunRace, OnTheScreenFromTheStartToTheOfficialResult) {
  testing::ScreenTest test;
  GameState gs = MakeRaceCard(4242);
  gs.soundOn = 'N';
  // These three start away from 1, 1 and 0, so the checks after the race prove that RunRace resets
  // them.
  gs.currentPlayer = 3;
  gs.turnsTaken = 5;
  gs.cashScreensShown = 2;

  std::vector<std::string> labels;
  std::string heldTickets;
  int heldColour = -1;
  // The race runs straight through, so what the screen showed along the way can only be read from
  // inside a wait. The callback holds references to the locals above, which must live until
  // RunRace returns.
  test.screen.onDelay = [&](int ms) {
    const std::string label = test.screen.TextAt(71, 17, 8);
    // A label stays up through many waits; it is noted only when it differs from the last one, and
    // the blank field before the start is skipped.
    if (label != std::string(8, ' ') && (labels.empty() || labels.back() != label))
      labels.push_back(label);
    // The ten-second wait comes while the crowd is told to hold its tickets. That text and its
    // colour are copied here because row 13 is wiped before RunRace returns.
    if (ms == 10000) {
      heldTickets = test.screen.TextAt(3, 13, 28);
      heldColour = test.screen.ColourAt(3, 13);
    }
  };
  RunRace(gs);

  EXPECT_EQ(gs.currentPlayer, 1);
  EXPECT_EQ(gs.turnsTaken, 1);
  EXPECT_EQ(gs.cashScreensShown, 0);
  const std::vector<std::string> expected = {"START   ", "1ST TURN", "1/2 MILE", "FAR TURN",
                                             "STRETCH ", "DRIVING ", "FINISH  "};
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(heldTickets, "PLEASE HOLD ALL TICKETS...  ");
  EXPECT_EQ(heldColour, 12);
  EXPECT_EQ(test.screen.TextAt(3, 13, 78), std::string(78, ' '));
  ASSERT_FALSE(test.screen.delays().empty());
  EXPECT_EQ(test.screen.delays().back(), CALL_DELAY_MS);
  EXPECT_TRUE(testing::IsPermutation(gs.finishOrder));
  // The seventh call on record must agree with the official order, so it has to be written after
  // the last change to finishOrder.
  for (int k = 1; k <= FIELD_SIZE; ++k)
    EXPECT_EQ(gs.todayCallPos[7][gs.finishOrder[k]], k);
}

// What the commentary line and the call panel said, in the order they said
// it, with the moments the incidents showed up on row 13.
struct Timeline {
  std::vector<std::string> events;  // "say ..." and "call ..."
  std::vector<int> delays;
  std::size_t firstLine = 0;  // the delay at which the first race line showed
  // Each vector holds at most one entry and stays empty when the incident did not happen. The pair
  // names what had been said and called last when it first showed.
  std::vector<std::pair<std::string, std::string>> slowBreak, lostJockey;  // line, last call
};

std::string Trimmed(std::string text) {
  // Only trailing blanks go. Testing for empty first keeps back() off an empty string, so a field
  // of nothing but blanks comes out empty.
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

Timeline WatchRace(std::uint64_t seed) {
  // Only these texts count as commentary; anything else that passes over row 13, such as an
  // incident, is ignored by the event list. The longest has 27 characters, the width that is read.
  const std::set<std::string> lines = {"AND THERE THEY GO...",        "AROUND THE FIRST TURN",
                                       "DOWN THE BACK STRETCH...",    "AROUND THE FAR TURN...",
                                       "TURNING INTO THE STRETCH...", "TORVALE...",
                                       "AND AT THE WIRE...",          "PLEASE HOLD ALL TICKETS..."};
  const std::set<std::string> labels(CALL_LABELS.begin(), CALL_LABELS.end());
  testing::ScreenTest test;
  GameState gs = MakeRaceCard(seed);
  gs.soundOn = 'N';
  Timeline t;
  std::string said, called;
  test.screen.onDelay = [&](int) {
    const std::string line = Trimmed(test.screen.TextAt(3, 13, 27));
    if (lines.count(line) && line != said) {
      // Nothing has been said yet only once per race, so this index is set a single time. It
      // points at the latest wait recorded when the line was first seen.
      if (said.empty()) t.firstLine = test.screen.delays().size() - 1;
      said = line;
      t.events.push_back("say " + line);
    }
    const std::string label = Trimmed(test.screen.TextAt(71, 17, 8));
    if (labels.count(label) && label != called) {
      called = label;
      t.events.push_back("call " + label);
    }
    const std::string row = test.screen.RowText(13);
    // The whole row is searched because the horse's name stands before the text. The commentary
    // and the label were brought up to date just above, so the pair describes this same moment,
    // and the empty check keeps the first sighting.
    if (row.find(" Broke Slowly Out Of The Gate!") != std::string::npos && t.slowBreak.empty())
      t.slowBreak.emplace_back(said, called);
    if (row.find(", HAS LOST HIS JOCKEY !") != std::string::npos && t.lostJockey.empty())
      t.lostJockey.emplace_back(said, called);
  };
  RunRace(gs);
  // The waits are copied because the test screen ends with this function.
  t.delays = test.screen.delays();
  return t;
}

TEST(RunRace, EveryCallComesAfterItsCommentaryAndTheIncidentsFallBetween) {
  const std::vector<std::string> expected = {
      "say AND THERE THEY GO...",
      "call START",
      "say AROUND THE FIRST TURN",
      "call 1ST TURN",
      "say DOWN THE BACK STRETCH...",
      "call 1/2 MILE",
      "say AROUND THE FAR TURN...",
      "call FAR TURN",
      "say TURNING INTO THE STRETCH...",
      "call STRETCH",
      "say TORVALE...",
      "call DRIVING",
      "say AND AT THE WIRE...",
      "call FINISH",
      "say PLEASE HOLD ALL TICKETS...",
  };
  // The jockey can only be lost on the way to the first turn, the far turn
  // and the drive, after the commentary and before that call.
  const std::set<std::pair<std::string, std::string>> lostWhere = {
      {"AROUND THE FIRST TURN", "START"},
      {"AROUND THE FAR TURN...", "1/2 MILE"},
      {"TORVALE...", "STRETCH"}};
  bool slowBreakSeen = false;
  bool lostJockeySeen = false;
  // Incidents depend on the random draws, so cards are tried until both kinds have been seen, at
  // most 80. The seeds are fixed, which makes every run try the same cards, and each race watched
  // on the way has its full order of events checked.
  for (std::uint64_t seed = 1; seed <= 80 && !(slowBreakSeen && lostJockeySeen); ++seed) {
    SCOPED_TRACE("card " + std::to_string(seed));
    const Timeline t = WatchRace(seed);
    ASSERT_EQ(t.events, expected);

    // "AND THERE THEY GO..." follows the final odds without the call delay.
    ASSERT_GE(t.firstLine, 2u);
    EXPECT_EQ(t.delays[t.firstLine - 1], 250);
    EXPECT_EQ(t.delays[t.firstLine - 2], 200);

    // The FINISH call's own wait, the crowd told to hold its tickets, then
    // the ten seconds of the photo.
    const auto photo = std::find(t.delays.begin(), t.delays.end(), 10000);
    ASSERT_NE(photo, t.delays.end());
    // This guards photo - 5 below, which would otherwise reach before the beginning of the list.
    ASSERT_GE(photo - t.delays.begin(), 5);
    EXPECT_EQ(std::vector<int>(photo - 5, photo),
              (std::vector<int>{CALL_DELAY_MS, CALL_DELAY_MS, CALL_DELAY_MS, 250, CALL_DELAY_MS}));

    if (!t.slowBreak.empty()) {
      slowBreakSeen = true;
      // The empty label means that the slow break shows before the START call, while the opening
      // line is the last one spoken.
      EXPECT_EQ(t.slowBreak[0], (std::pair<std::string, std::string>{"AND THERE THEY GO...", ""}));
    }
    if (!t.lostJockey.empty()) {
      lostJockeySeen = true;
      EXPECT_TRUE(lostWhere.count(t.lostJockey[0]))
          << t.lostJockey[0].first << " / " << t.lostJockey[0].second;
    }
  }
  // Without these two checks the test would pass silently if no card among the 80 ever produced an
  // incident.
  EXPECT_TRUE(slowBreakSeen);
  EXPECT_TRUE(lostJockeySeen);
}

}  // namespace
}  // namespace torvale

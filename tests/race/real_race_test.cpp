// The real track's race: its photo rule, its drive, and the chances its
// public is told, which are estimated without touching the day's draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "race/race_fixture.h"
#include "race/real_chances.h"
#include "race/real_rules.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::Headless;
using testing::MakePlainCard;
using testing::MakeRaceCard;
using testing::RaceAt;

// Whether the stewards look at a photo, on each track, for finishes that
// differ only in where two horses stand and how far apart.
TEST(RealPhoto, OnlyTwoOfTheFirstFourAtANose) {
  struct Case {
    const char* what;
    std::array<int, FIELD_SIZE> progress;
    bool classic;
    bool real;
  };
  const Case cases[] = {
      {"first two level", {5400, 5400, 5300, 5200, 5100, 5000, 4900, 4800}, true, true},
      {"first two a tenth apart", {5400, 5399, 5300, 5200, 5100, 5000, 4900, 4800}, true, false},
      {"first two two tenths apart", {5400, 5398, 5300, 5200, 5100, 5000, 4900, 4800}, true, false},
      {"third and fourth level", {5400, 5380, 5360, 5360, 5100, 5000, 4900, 4800}, true, true},
      {"fourth and fifth level", {5400, 5380, 5360, 5340, 5340, 5000, 4900, 4800}, false, false},
      {"third and fifth a tenth apart",
       {5400, 5380, 5360, 5359, 5359, 5000, 4900, 4800},
       true,
       false},
      {"nobody close", {5400, 5380, 5360, 5340, 5320, 5000, 4900, 4800}, false, false},
  };
  for (const Case& c : cases) {
    for (Track track : {Track::Classic, Track::Real}) {
      SCOPED_TRACE(std::string(c.what) + " on the " + std::string(TrackName(track)) + " track");
      Headless headless;
      GameState gs = MakePlainCard();
      gs.track = track;
      gs.rng.Seed(3);
      RaceState race = RaceAt(CALLS, c.progress);
      RankField(gs, race);
      JudgePhoto(gs, race);
      EXPECT_EQ(race.record.photo.kind != 0, track == Track::Real ? c.real : c.classic);
    }
  }
}

// The drive changes only the real race, and spreads its field.
TEST(RealDrive, SpreadsTheFieldInTheSixthSegmentOnly) {
  GameState gs = MakePlainCard();
  gs.track = Track::Real;
  gs.rng.Seed(11);
  int gained = 0, lostMuch = 0, moved = 0;
  for (int n = 0; n < 200; ++n) {
    for (int s = 1; s <= CALLS; ++s) {
      RaceState race = RaceAt(s, {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000});
      RunRealSegment(gs, race, s);
      for (int h = 1; h <= FIELD_SIZE; ++h) {
        const int d = race.progress[h] - 5000;
        if (s != DRIVE_SEGMENT) {
          ASSERT_EQ(d, 0) << "segment " << s;
          continue;
        }
        ASSERT_GT(d, -HAS_NOTHING_LEFT_MOST);
        ASSERT_LT(d, RACE_OF_ITS_LIFE_MOST);
        moved += d != 0;
        gained += d > 0;
        lostMuch += d < -USUAL_FADE;
      }
    }
  }
  // 1600 horses: about 11% find more, about 8% have nothing left.
  EXPECT_GT(gained, 110);
  EXPECT_LT(gained, 250);
  EXPECT_GT(lostMuch, 60);
  EXPECT_LT(lostMuch, 180);
  EXPECT_GT(moved, 1400);
}

TEST(RealChances, LeaveTheDaysDrawsAloneAndAreTheSameForTheSameCard) {
  Headless headless;
  GameState gs = MakeRaceCard(2024);
  gs.track = Track::Real;
  gs.rng.Seed(5);
  gs.rng.Script({3, 1});
  const auto draws = gs.rng.drawCount();
  const GameState before = gs;
  EstimateChances(gs);
  EXPECT_EQ(gs.rng.drawCount(), draws);
  EXPECT_FALSE(gs.rng.ScriptEmpty()) << "the scripted draws are still the day's";
  EXPECT_EQ(gs.finishOrder, before.finishOrder);
  EXPECT_EQ(gs.oddsValue, before.oddsValue);

  GameState again = before;
  EstimateChances(again);
  EXPECT_EQ(again.winChance, gs.winChance);
  EXPECT_EQ(again.exactaChance, gs.exactaChance);

  double win = 0, place = 0, show = 0, pairs = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_GT(gs.winChance[h], 0.0) << h;
    EXPECT_LE(gs.winChance[h], gs.placeChance[h]) << h;
    EXPECT_LE(gs.placeChance[h], gs.showChance[h]) << h;
    win += gs.winChance[h];
    place += gs.placeChance[h];
    show += gs.showChance[h];
  }
  for (int c = 1; c <= EXACTA_PAIRS; ++c)
    pairs += gs.exactaChance[c];
  EXPECT_NEAR(win, 1.0, 1e-9);
  EXPECT_NEAR(place, 2.0, 0.01);
  EXPECT_NEAR(show, 3.0, 0.01);
  EXPECT_NEAR(pairs, 1.0, 0.01);
}

// A horse given far better figures than the rest is the one the runs make
// the likeliest winner, and its pairs the likeliest exactas.
TEST(RealChances, FollowWhatTheRaceMakesOfTheField) {
  Headless headless;
  GameState gs = MakeRaceCard(77);
  gs.track = Track::Real;
  for (int s = 1; s <= 6; ++s)
    gs.segFigure[s][6] = static_cast<std::int16_t>(gs.segFigure[s][6] + 20);
  EstimateChances(gs);
  int best = 1;
  for (int h = 2; h <= FIELD_SIZE; ++h)
    if (gs.winChance[h] > gs.winChance[best]) best = h;
  EXPECT_EQ(best, 6);
  EXPECT_GT(gs.winChance[6], 0.5);
  double sixFirst = 0;
  for (int j = 1; j <= FIELD_SIZE; ++j)
    if (j != 6) sixFirst += gs.exactaChance[ExactaIndex(6, j)];
  EXPECT_NEAR(sixFirst, gs.winChance[6], 0.05);
}

}  // namespace
}  // namespace torvale

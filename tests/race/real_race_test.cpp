// The real track's race: its photo rule, its drive, and the chances its
// public is told, which are estimated without touching the day's draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "race/race_fixture.h"
#include "race/real_chances.h"
#include "race/real_rules.h"
#include "shell/work_share.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::Headless;
using testing::MakePlainCard;
using testing::MakeRaceCard;
using testing::OrderInPostOrder;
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
      RankField(gs, gs, race);
      JudgePhoto(gs, gs, gs, race);
      EXPECT_EQ(race.record.photo.kind != 0, track == Track::Real ? c.real : c.classic);
    }
  }
}

// The drive changes only the real race, and spreads its field as often as
// its rules say: a level field, where nobody has ground to make up.
TEST(RealDrive, SpreadsTheFieldInTheSixthSegmentOnly) {
  GameState gs = MakePlainCard();
  gs.track = Track::Real;
  gs.rng.Seed(11);
  constexpr int DRIVES = 200;
  int gained = 0, lostMuch = 0, moved = 0;
  for (int n = 0; n < DRIVES; ++n) {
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
  // What the rules make of 1600 horses, give or take two fifths.
  const double horses = DRIVES * FIELD_SIZE;
  const double gains = horses *
                       (RACE_OF_ITS_LIFE * (1 - 1.0 / RACE_OF_ITS_LIFE_MOST) +
                        FINDS_MORE * (1 - 1.0 / FINDS_MORE_MOST)) /
                       PER_MILLE;
  const double losses = horses * HAS_NOTHING_LEFT * (HAS_NOTHING_LEFT_MOST - USUAL_FADE - 1.0) /
                        HAS_NOTHING_LEFT_MOST / PER_MILLE;
  EXPECT_GT(gained, 0.6 * gains);
  EXPECT_LT(gained, 1.4 * gains);
  EXPECT_GT(lostMuch, 0.6 * losses);
  EXPECT_LT(lostMuch, 1.4 * losses);
  EXPECT_GT(moved, 0.9 * horses);
}

// A field strung out at the drive: the leader, then seven horses forty
// lengths back and a tenth apart, so the last three of them are the three
// at the back (posts 2, 3 and 4; the higher post ahead when level). Only
// they rally, now and then, and a rally makes up most of the gap, never
// more than RALLY_MOST per cent of it.
TEST(RealDrive, OnlyTheLastThreeRallyAndNeverPastTheirGround) {
  GameState gs = MakePlainCard();
  gs.track = Track::Real;
  gs.rng.Seed(29);
  const std::array<int, FIELD_SIZE> at = {5400, 5000, 5001, 5002, 5003, 5004, 5005, 5006};
  constexpr int DRIVES = 2000;
  std::array<int, FIELD_SIZE + 1> rallies{};
  for (int n = 0; n < DRIVES; ++n) {
    RaceState race = RaceAt(DRIVE_SEGMENT, at);
    RunRealSegment(gs, race, DRIVE_SEGMENT);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const int start = at[static_cast<std::size_t>(h - 1)];
      const int d = race.progress[h] - start;
      const int gap = at[0] - start;
      ASSERT_LT(d, gap * RALLY_MOST / 100 + RACE_OF_ITS_LIFE_MOST) << "post " << h;
      // More than the drive itself can give is a rally.
      if (d >= RACE_OF_ITS_LIFE_MOST) {
        ++rallies[static_cast<std::size_t>(h)];
        ASSERT_GE(d, gap * RALLY_LEAST / 100 - HAS_NOTHING_LEFT_MOST) << "post " << h;
      }
    }
  }
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    SCOPED_TRACE(::testing::Message() << "post " << h);
    if (h >= 2 && h <= 4) {
      EXPECT_GT(rallies[static_cast<std::size_t>(h)], DRIVES * RALLIES / PER_MILLE / 2);
      EXPECT_LT(rallies[static_cast<std::size_t>(h)], DRIVES * RALLIES / PER_MILLE * 3 / 2);
    } else {
      EXPECT_EQ(rallies[static_cast<std::size_t>(h)], 0);
    }
  }
}

// The rally is measured on the field as it stood when the drive began: it
// makes up its share of the ground the horse was behind then, on top of
// whatever its own drive gave or took, and whatever the leader found first.
// The draws are staged: the leader, then six horses a tenth apart, then the
// horse at the back (post 8) forty lengths behind the leader. Each horse
// draws its day, then how much; a horse among the last three then draws
// whether it rallies and by how much.
TEST(RealDrive, TheRallyMakesUpTheGroundBehindAtTheStartOfTheDrive) {
  constexpr std::int64_t FADES = RACE_OF_ITS_LIFE + FINDS_MORE;  // a usual day
  constexpr std::int64_t FINDS = RACE_OF_ITS_LIFE;
  constexpr std::int64_t NOTHING_LEFT = PER_MILLE - 1;
  constexpr std::int64_t RALLIES_NOW = 0;
  constexpr std::int64_t NO_RALLY = RALLIES;
  constexpr int GAP = 400;
  struct Case {
    const char* what;
    std::array<std::int64_t, 2> leader;  // its day and how much
    std::array<std::int64_t, 4> back;    // day, how much, rally, per cent over RALLY_LEAST
    int change;                          // of post 8's progress, in tenths
  };
  const Case cases[] = {
      {"faded, then rallied all its ground", {FADES, 0}, {FADES, 15, RALLIES_NOW, 30}, -15 + GAP},
      {"had nothing left, then rallied the least",
       {FADES, 0},
       {NOTHING_LEFT, 80, RALLIES_NOW, 0},
       -80 + GAP * RALLY_LEAST / 100},
      {"found more, then rallied the most",
       {FADES, 0},
       {FINDS, 40, RALLIES_NOW, RALLY_MOST - RALLY_LEAST},
       40 + GAP * RALLY_MOST / 100},
      {"ran the race of its life, then rallied",
       {FADES, 0},
       {0, 150, RALLIES_NOW, 10},
       150 + GAP * (RALLY_LEAST + 10) / 100},
      {"faded and did not rally", {FADES, 0}, {FADES, 15, NO_RALLY, -1}, -15},
      {"rallied after the leader found more", {FINDS, 60}, {FADES, 15, RALLIES_NOW, 30}, -15 + GAP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState gs = MakePlainCard();
    gs.track = Track::Real;
    RaceState race = RaceAt(DRIVE_SEGMENT, {5400, 5390, 5380, 5370, 5360, 5350, 5340, 5400 - GAP});
    gs.rng.Script({c.leader[0], c.leader[1]});
    for (int h = 2; h <= 5; ++h)
      gs.rng.Script({FADES, 0});
    for (int h = 6; h <= 7; ++h)
      gs.rng.Script({FADES, 0, NO_RALLY});
    gs.rng.Script({c.back[0], c.back[1], c.back[2]});
    if (c.back[2] == RALLIES_NOW) gs.rng.Script({c.back[3]});
    RunRealSegment(gs, race, DRIVE_SEGMENT);
    EXPECT_TRUE(gs.rng.ScriptEmpty()) << "every staged draw was drawn";
    EXPECT_EQ(race.progress[8] - (5400 - GAP), c.change);
    EXPECT_EQ(race.progress[1], 5400 + (c.leader[0] == FINDS ? c.leader[1] : 0));
  }
}

// --- Incidents ---------------------------------------------------------

// What an incident's draw makes of every value it can take: the draw is
// made once to learn its range, then each value in turn is staged on a
// fresh race, the draws before it staged by `before` and those after it
// left to the stream. `happened` reads the race afterwards.
struct EveryValue {
  std::int64_t range = 0;
  int hits = 0;
};

template <class Run, class Happened>
EveryValue TryEveryValue(Track track, std::initializer_list<std::int64_t> before, Run run,
                         Happened happened) {
  Headless headless;
  EveryValue tried;
  const auto fresh = [&] {
    GameState gs = MakePlainCard();
    gs.track = track;
    gs.rng.Seed(41);
    OrderInPostOrder(gs);
    // Every horse came from the back at the stretch, so that any of the
    // first three can have come through on somebody.
    gs.todayCallPos[5].Fill(FIELD_SIZE);
    return gs;
  };
  {
    GameState gs = fresh();
    std::vector<RandomSource::RecordedDraw> drawn;
    gs.rng.Script(before);
    gs.rng.RecordDraws(&drawn);
    RaceState race = RaceAt(CALLS, {1000, 990, 980, 970, 960, 950, 940, 930});
    race.callIndex = 2;
    run(gs, race);
    gs.rng.RecordDraws(nullptr);
    if (drawn.empty()) return tried;
    tried.range = static_cast<std::int64_t>(drawn.front().range);
  }
  for (std::int64_t v = 0; v < tried.range; ++v) {
    GameState gs = fresh();
    gs.rng.Script(before);
    gs.rng.Script({v});
    RaceState race = RaceAt(CALLS, {1000, 990, 980, 970, 960, 950, 940, 930});
    race.callIndex = 2;
    run(gs, race);
    tried.hits += happened(race) ? 1 : 0;
  }
  return tried;
}

// The chance of each incident's draw on each track, worked out by trying
// every value the draw can take: the classic's as they always were, the
// real track's as rare as a real track's. A look for a lost jockey, the
// stewards' inquiry into one of the first three, and the foul upheld once
// it is lodged (the inquiry held and about the winner).
TEST(RealIncidents, TheChanceOfEachDrawOnEachTrack) {
  struct Case {
    Track track;
    double lostJockeyPerLook;
    double inquiryHeld;
    double foulUpheld;
  };
  const Case cases[] = {
      {Track::Classic, 1.0 / 24, 1.0 / 3, 5.0 / 10},
      {Track::Real, 1.0 / 250, 1.0 / 15, 3.0 / 10},
  };
  const auto chance = [](const EveryValue& tried) {
    return tried.range == 0 ? -1.0 : static_cast<double>(tried.hits) / tried.range;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TrackName(c.track));
    const auto look = [](GameState& gs, RaceState& race) { CheckLostJockey(gs, gs, gs, race); };
    const auto inquire = [](GameState& gs, RaceState& race) { HoldInquiry(gs, gs, gs, race); };
    EXPECT_DOUBLE_EQ(chance(TryEveryValue(c.track, {}, look,
                                          [](const RaceState& race) { return race.jockeyLost; })),
                     c.lostJockeyPerLook);
    EXPECT_DOUBLE_EQ(
        chance(TryEveryValue(c.track, {}, inquire,
                             [](const RaceState& race) { return race.record.inquiry.held; })),
        c.inquiryHeld);
    // One in n is a draw of 1; then the winner is the horse inquired into.
    const std::int64_t held = 1;
    const std::int64_t winner = 0;
    EXPECT_DOUBLE_EQ(chance(TryEveryValue(c.track, {held, winner}, inquire,
                                          [](const RaceState& race) {
                                            return race.record.inquiry.lodged &&
                                                   race.record.inquiry.upheld;
                                          })),
                     c.foulUpheld);
  }
}

// A troubled trip, tried on every value of its draws: on the real track a
// horse has one in about one race of ten, and it costs five to twenty-five
// lengths; the classic draws nothing for it, so its races are as they were.
TEST(RealTrouble, TheChanceAndTheCostOfATroubledTripOnEachTrack) {
  const auto trip = [](GameState& gs, RaceState& race) { DrawTroubledTrips(gs, gs, race); };
  const auto lost = [](const RaceState& race) { return race.progress[1] < 1000; };
  const EveryValue classic = TryEveryValue(Track::Classic, {}, trip, lost);
  EXPECT_EQ(classic.range, 0) << "the classic draws for no troubled trip";

  const EveryValue real = TryEveryValue(Track::Real, {}, trip, lost);
  ASSERT_GT(real.range, 0);
  const double perCall = static_cast<double>(real.hits) / real.range;
  double clear = 1;
  for (int c = 0; c < CALLS_WITH_TROUBLE; ++c)
    clear *= 1 - perCall;
  EXPECT_GT(1 - clear, 0.08);
  EXPECT_LT(1 - clear, 0.12);

  // The first draw of 0 is a trip; then every loss it can draw.
  const EveryValue cost = TryEveryValue(Track::Real, {0}, trip, [](const RaceState& race) {
    const int loss = 1000 - race.progress[1];
    return loss >= 50 && loss <= 250;
  });
  ASSERT_GT(cost.range, 100);
  EXPECT_EQ(cost.hits, cost.range) << "every trip costs five to twenty-five lengths";
}

// A horse far the best of its field, over whole races run for their order:
// on the real track a troubled trip beats it now and then, as real odds-on
// horses are beaten, so it wins about two races in three and shows about
// nine in ten (without the trips it would show 97%), never the 95% and
// more at which a flat show bet would pay at the least payoff.
TEST(RealTrouble, EvenAHorseFarTheBestIsBeatenNowAndThen) {
  constexpr int CARDS = 4;
  constexpr int RACES_A_CARD = 1000;
  // Two lengths a segment better than its own figures.
  constexpr int BETTER = 20;
  int won = 0, showed = 0;
  for (int card = 1; card <= CARDS; ++card) {
    GameState gs = MakeRaceCard(static_cast<std::uint64_t>(700 + card));
    gs.track = Track::Real;
    for (int s = 1; s < CALLS; ++s)
      gs.segFigure[s][1] = static_cast<std::int16_t>(gs.segFigure[s][1] + BETTER);
    RaceState race;
    race.orderOnly = true;
    for (int n = 0; n < RACES_A_CARD; ++n) {
      DecideRace(gs, gs, gs, gs, gs, race);
      won += gs.finishOrder[1] == 1;
      showed += gs.finishOrder[1] == 1 || gs.finishOrder[2] == 1 || gs.finishOrder[3] == 1;
    }
  }
  const double races = CARDS * RACES_A_CARD;
  EXPECT_GT(won / races, 0.55);
  EXPECT_LT(won / races, 0.80);
  EXPECT_GT(showed / races, 0.83);
  EXPECT_LT(showed / races, 0.94);
}

// Whole races, run for their order as the chance estimate runs them, on
// cards of every class: the classic loses a rider and inquires as often as
// it always did; the real track loses one to two riders a thousand starts
// (a real flat track: 1.2), lodges a foul in a few races a hundred and
// takes a horse down in about one race of a hundred. The bands hold the
// rates by some four standard errors of these 12,000 races.
TEST(RealIncidents, AsOftenAsTheTrackSays) {
  struct Case {
    Track track;
    double fallsPerThousandStarts[2];
    double lodgedPerHundredRaces[2];
    double downPerHundredRaces[2];
  };
  const Case cases[] = {
      {Track::Classic, {12.5, 17.5}, {10.5, 14.5}, {5, 8}},
      {Track::Real, {1.0, 2.0}, {2, 6}, {0.5, 1.7}},
  };
  constexpr int CARDS = 8;
  constexpr int RACES_A_CARD = 1500;
  for (const Case& c : cases) {
    SCOPED_TRACE(TrackName(c.track));
    int falls = 0, lodged = 0, down = 0;
    for (int card = 1; card <= CARDS; ++card) {
      GameState gs = MakeRaceCard(static_cast<std::uint64_t>(600 + card));
      gs.track = c.track;
      RaceState race;
      race.orderOnly = true;
      for (int n = 0; n < RACES_A_CARD; ++n) {
        DecideRace(gs, gs, gs, gs, gs, race);
        falls += race.jockeyLost;
        lodged += race.record.inquiry.lodged;
        down += race.record.inquiry.upheld;
      }
    }
    const double races = CARDS * RACES_A_CARD;
    const double perThousandStarts = 1000.0 * falls / (races * FIELD_SIZE);
    EXPECT_GT(perThousandStarts, c.fallsPerThousandStarts[0]);
    EXPECT_LT(perThousandStarts, c.fallsPerThousandStarts[1]);
    EXPECT_GT(100 * lodged / races, c.lodgedPerHundredRaces[0]);
    EXPECT_LT(100 * lodged / races, c.lodgedPerHundredRaces[1]);
    EXPECT_GT(100 * down / races, c.downPerHundredRaces[0]);
    EXPECT_LT(100 * down / races, c.downPerHundredRaces[1]);
  }
}

// What the screen shows of a lost jockey and of an inquiry, each staged on
// the draws that make it happen on the track: row 13, where the incidents
// come up, row 15, where the stewards speak, and row 25, the call panel, at
// every wait and at the end.
std::vector<std::string> IncidentScreens(Track track, bool upheld) {
  using testing::ScreenTest;
  ScreenTest test;
  GameState gs = MakePlainCard();
  gs.track = track;
  SetTextColor(14);
  std::vector<std::string> seen;
  const auto look = [&] {
    for (int row : {13, 15, 25})
      seen.push_back(test.screen.RowText(row));
  };
  test.screen.onDelay = [&](int) { look(); };
  RaceState race = RaceAt(1, {2000, 1990, 1980, 1970, 1960, 1950, 1940, 1930});
  testing::RankAndShow(gs, race);
  RecordCall(gs, race, 1);

  race.callIndex = 2;
  gs.rng.Script({5, 2});  // the look comes up 5: the horse third at the start
  CheckLostJockey(gs, gs, gs, race);
  ShowLostJockey(gs, gs, gs.screen, race.record.calls[2].lostJockey);
  testing::RankAndShow(gs, race);

  race.callIndex = CALLS;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    AddProgress(race, h, 3500);
  testing::RankAndShow(gs, race);
  gs.todayCallPos[5].Fill(FIELD_SIZE);
  const int foul = upheld ? 9 : 0;
  gs.rng.Script({1, 0, foul});  // an inquiry into the winner
  HoldInquiry(gs, gs, gs, race);
  ShowInquiry(gs, gs, gs.screen, race.record.inquiry);
  EXPECT_TRUE(gs.rng.ScriptEmpty());
  look();
  return seen;
}

// When they happen, the real track's incidents are the classic's: the same
// texts in the same places at the same moments.
TEST(RealIncidents, TheSameScreensAsTheClassic) {
  for (bool upheld : {false, true}) {
    SCOPED_TRACE(upheld ? "the foul upheld" : "no foul allowed");
    const std::vector<std::string> classic = IncidentScreens(Track::Classic, upheld);
    const std::vector<std::string> real = IncidentScreens(Track::Real, upheld);
    EXPECT_EQ(real, classic);
    const std::string verdict = upheld ? "Has Been Disqualified And Placed 4th" : "NO FOUL ALLOWED";
    EXPECT_TRUE(std::any_of(real.begin(), real.end(), [&](const std::string& row) {
      return row.find(verdict) != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(real.begin(), real.end(), [](const std::string& row) {
      return row.find("HAS LOST HIS JOCKEY !") != std::string::npos;
    }));
  }
}

// --- The board and the race ---------------------------------------------

// Two boards as far apart as boards go: every horse on one side of 3-1 and
// of 9-1 on the first and on the other side on the second.
void PostBoard(GameState& gs, bool reversed) {
  const std::array<double, FIELD_SIZE> odds = {1.2, 2.0, 2.5, 4.0, 8.0, 10.0, 20.0, 50.0};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const double o = odds[static_cast<std::size_t>(reversed ? FIELD_SIZE - h : h - 1)];
    gs.oddsValue[h] = o;
    gs.winPool[h] = 1000.0 / (o + 1);
  }
}

// The same card raced from the same draws under two boards: on the real
// track the same race to the last tenth, race after race, and so the same
// chances for the public; on the classic the board's long shots get the far
// turn's surges and its short prices the stretch's stumbles, so now and
// then another race.
TEST(RealDrive, TheBoardNeverChangesTheRace) {
  Headless headless;
  constexpr int RACES = 150;
  for (Track track : {Track::Classic, Track::Real}) {
    SCOPED_TRACE(TrackName(track));
    int differ = 0;
    for (std::uint64_t card : {8u, 313u, 2027u}) {
      SCOPED_TRACE(::testing::Message() << "card " << card);
      GameState one = MakeRaceCard(card);
      one.track = track;
      one.rng.Seed(card + 1);
      GameState other = one;
      PostBoard(one, false);
      PostBoard(other, true);
      for (int n = 0; n < RACES; ++n) {
        SimulateRace(one, LateMoney::Skip);
        SimulateRace(other, LateMoney::Skip);
        const bool same = one.finishOrder == other.finishOrder &&
                          one.todayCallPos == other.todayCallPos &&
                          one.todayCallLen == other.todayCallLen &&
                          one.callMargin == other.callMargin && one.finalTime == other.finalTime;
        differ += !same;
        if (track == Track::Real) {
          ASSERT_TRUE(same) << "race " << n;
        }
      }
      if (track == Track::Real) {
        EstimateChances(one, one);
        EstimateChances(other, other);
        EXPECT_EQ(one.winChance, other.winChance);
        EXPECT_EQ(one.exactaChance, other.exactaChance);
      }
    }
    if (track == Track::Classic) {
      EXPECT_GT(differ, RACES / 4);
    }
  }
}

// What a horse heads in the exacta is what it wins: the runs count each of
// its wins once among its pairs, and where a pair leans on the win chances it
// leans on the first horse's chance times the second's among those left, so
// a horse's pairs add up to its win chance, as the win pool and the exacta
// pool tell the same story. Within what the unseen wins give a horse that
// never won in the runs (a quarter of a win in 2000 runs and more).
TEST(RealChances, ThePairsAHorseHeadsAddUpToItsWinChance) {
  struct Case {
    const char* what;
    std::uint64_t seed;
    int strong;  // a post given far better figures, or 0
  };
  const Case cases[] = {{"an open field", 2024, 0}, {"a field with a strong favourite", 77, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless headless;
    GameState gs = MakeRaceCard(c.seed);
    gs.track = Track::Real;
    if (c.strong != 0) {
      for (int s = 1; s <= 6; ++s)
        gs.segFigure[s][c.strong] = static_cast<std::int16_t>(gs.segFigure[s][c.strong] + 20);
    }
    EstimateChances(gs, gs);
    for (int i = 1; i <= FIELD_SIZE; ++i) {
      double heads = 0;
      for (int j = 1; j <= FIELD_SIZE; ++j)
        if (j != i) heads += gs.exactaChance[ExactaIndex(i, j)];
      EXPECT_NEAR(heads, gs.winChance[i], 0.0015) << "post " << i;
    }
  }
}

// The estimate's stream is the card's own: a card that differs in its day,
// its race, or any post's horse, weight or jockey is another card, run on a
// stream of its own.
TEST(RealChances, EveryPartOfTheCardMovesItsSeed) {
  const GameState card = MakeRaceCard(2024);
  struct Case {
    const char* what;
    void (*change)(GameState&, int post);
  };
  const Case cases[] = {
      {"the day", [](GameState& gs, int) { ++gs.dayNumber; }},
      {"the race", [](GameState& gs, int) { ++gs.raceNumber; }},
      {"the horse", [](GameState& gs, int post) { ++gs.horseRecordNo[post]; }},
      {"the weight", [](GameState& gs, int post) { ++gs.weightCarried[post]; }},
      {"the jockey", [](GameState& gs, int post) { ++gs.jockeyRecordNo[post]; }},
  };
  for (const Case& c : cases) {
    for (int post = 1; post <= FIELD_SIZE; ++post) {
      GameState other = card;
      c.change(other, post);
      EXPECT_NE(CardSeed(other, other), CardSeed(card, card)) << c.what << " of post " << post;
    }
  }
}

// A pound the race cannot feel still makes another card: the drive charges
// the nearest whole of half the pounds over 108, three tenths for 113 and for
// 114 alike, so the two cards run the same races on the same stream; their
// estimates differ only because each card has its own.
TEST(RealChances, AWeightTheRaceCannotFeelStillGetsAnEstimateOfItsOwn) {
  Headless headless;
  GameState lighter = MakeRaceCard(2024);
  lighter.track = Track::Real;
  lighter.weightCarried[3] = 113;
  GameState heavier = lighter;
  heavier.weightCarried[3] = 114;
  EstimateChances(lighter, lighter);
  EstimateChances(heavier, heavier);
  EXPECT_NE(lighter.winChance, heavier.winChance);
}

TEST(RealChances, LeaveTheDaysDrawsAloneAndAreTheSameForTheSameCard) {
  Headless headless;
  GameState gs = MakeRaceCard(2024);
  gs.track = Track::Real;
  gs.rng.Seed(5);
  gs.rng.Script({3, 1});
  const auto draws = gs.rng.drawCount();
  const GameState before = gs;
  EstimateChances(gs, gs);
  EXPECT_EQ(gs.rng.drawCount(), draws);
  EXPECT_FALSE(gs.rng.ScriptEmpty()) << "the scripted draws are still the day's";
  EXPECT_EQ(gs.finishOrder, before.finishOrder);
  EXPECT_EQ(gs.oddsValue, before.oddsValue);

  GameState again = before;
  EstimateChances(again, again);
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
  EstimateChances(gs, gs);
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

// The runs of a card shared among 1, 2 and 7 threads give the very same
// chances, to the last bit, on cards of every kind.
TEST(RealChances, TheSameWhateverTheNumberOfThreads) {
  Headless headless;
  for (std::uint64_t card : {3u, 2024u, 90210u}) {
    SCOPED_TRACE(::testing::Message() << "card " << card);
    GameState alone = MakeRaceCard(card);
    alone.track = Track::Real;
    EstimateChances(alone, alone);
    for (int helpers : {1, 6}) {
      SCOPED_TRACE(::testing::Message() << helpers + 1 << " threads");
      const WorkHelpers shared(helpers);
      GameState gs = MakeRaceCard(card);
      gs.track = Track::Real;
      EstimateChances(gs, gs);
      EXPECT_EQ(gs.winChance, alone.winChance);
      EXPECT_EQ(gs.placeChance, alone.placeChance);
      EXPECT_EQ(gs.showChance, alone.showChance);
      EXPECT_EQ(gs.exactaChance, alone.exactaChance);
    }
  }
}

}  // namespace
}  // namespace torvale

// The opening of the day and the race loop.
#include "game/game_cycle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/card_test.h"
#include "data/data_files.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::ScreenTest;
using testing::TempDataFolder;
using testing::WriteTestDataSet;

class GameCycleTest : public ::testing::Test, public ScreenTest {
 protected:
  TempDataFolder folder;
};

// The stage before every race, on the card fixture's small data set.
using RaceCardStage = testing::CardTest;

TEST(NextDay, RunsFrom1To99AndStartsAgain) {
  EXPECT_EQ(NextDayNumber(1), 2);
  EXPECT_EQ(NextDayNumber(98), 99);
  EXPECT_EQ(NextDayNumber(99), 1);
}

TEST_F(GameCycleTest, StartDayPlaysTheStoredDayAndStoresTheNext) {
  struct Case {
    std::int16_t stored;
    std::int16_t played;
    std::int16_t next;
  };
  // A stored day outside 1..99 starts the season again, and no day out of
  // it is ever played or stored.
  for (Case c : {Case{1, 1, 2}, Case{42, 42, 43}, Case{99, 99, 1}, Case{0, 1, 2}, Case{-1, 1, 2},
                 Case{100, 1, 2}, Case{-32768, 1, 2}, Case{32767, 1, 2}}) {
    SCOPED_TRACE(c.stored);
    WriteTestDataSet(c.stored);
    GameState gs;
    screen.Keys(" 2nX");  // any key past the title; sound off; leave the setup
    try {
      StartDay(gs);
    } catch (const ScriptExhausted&) {
      // Registration asks for keys the script does not have: the settings
      // must already be written by then.
    }
    EXPECT_EQ(gs.dayNumber, c.played);
    const SettingsRecord stored = ReadSettings();
    EXPECT_EQ(stored.dayNumber, c.next);
    EXPECT_EQ(stored.colorMonitor, 'Y');
    EXPECT_EQ(stored.soundOn, 'N');
    EXPECT_EQ(stored.lastField, 'Y');
  }
}

TEST_F(GameCycleTest, LeavingTheSetupUnchangedStillRewritesTheSettings) {
  WriteTestDataSet(5);
  SettingsRecord odd = ReadSettings();
  odd.colorMonitor = 'N';
  odd.lastField = 'Q';
  WriteSettings(odd);
  GameState gs;
  screen.Keys(" X");
  try {
    StartDay(gs);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(gs.colorMonitor, 'N');
  EXPECT_DOUBLE_EQ(gs.wpsPayoutRate, 0.8);
  EXPECT_DOUBLE_EQ(gs.exactaPayoutRate, 0.75);
  EXPECT_EQ(ReadSettings(), (SettingsRecord{6, 'N', 'Y', 'Y'}));
}

TEST_F(GameCycleTest, ADayRunsNineRacesAndEnds) {
  WriteTestDataSet(12);
  GameState gs;
  // Past the title, sound off, leave the setup; one new player who goes
  // on; then for each race X to leave the racing form, * to close the
  // betting and start the race, X past the results, X past his tickets and
  // * past the standings.
  screen.Keys(" 2nX").Line("1").Line("abc").Keys(" X");
  for (int race = 1; race <= RACES_PER_DAY; ++race)
    screen.Keys("X*XX*");
  EXPECT_EQ(RunGame(gs), 0);
  EXPECT_EQ(gs.raceNumber, RACES_PER_DAY);
  EXPECT_EQ(gs.usedHorseCount, 8 * RACES_PER_DAY);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_TRUE(screen.cursorVisible());  // the game ends with the cursor shown
  EXPECT_EQ(ReadSettings().dayNumber, 13);
  EXPECT_EQ(screen.TextAt(1, 1, 9), "GAME OVER");
  EXPECT_EQ(gs.playerCount, 1);
  EXPECT_EQ(gs.playerInitials[1], "ABC");
}

TEST_F(RaceCardStage, ADayOfNineRacesNeverRepeatsAHorseOrAJockeyOnACard) {
  WriteData();
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GameState day = testing::MakeGameState('Y', seed);
    day.playerCount = 1;
    day.bankroll[1] = 1000;
    for (int race = 1; race <= 9; ++race) {
      SetUpRaceCard(day);
      ASSERT_EQ(day.raceNumber, race);
      ASSERT_EQ(day.usedHorseCount, 8 * race);
      std::set<int> jockeys;
      for (int h = 1; h <= FIELD_SIZE; ++h) {
        const int n = day.horseRecordNo[h];
        ASSERT_GE(n, 0);
        ASSERT_LT(n, HORSE_RECORDS);
        EXPECT_EQ(day.usedHorses[8 * (race - 1) + h],
                  n);  // the card is the last eight, in post order
        const auto& perm = data.permanent[static_cast<std::size_t>(n)];
        const auto& past = data.race[static_cast<std::size_t>(n)];
        EXPECT_EQ(day.horseName[h], perm.horseName);
        EXPECT_EQ(day.classRating[h], perm.classRating);
        EXPECT_EQ(day.segFigure[6][h], perm.segFigure[6]);
        EXPECT_EQ(day.careerStarts[h], past.careerStarts);
        EXPECT_EQ(day.ppCallPos[7][3][h], past.ppCallPos[7][3]);

        const int j = day.jockeyRecordNo[h];
        ASSERT_GE(j, 1);
        ASSERT_LE(j, JOCKEY_COUNT);
        jockeys.insert(j);
        EXPECT_EQ(day.jockeyName[h], data.jockeys[static_cast<std::size_t>(j)].name);
        EXPECT_EQ(day.jockeyWins[h], data.jockeys[static_cast<std::size_t>(j)].wins);
        EXPECT_EQ(day.morningLineText[h], day.oddsText[h]);
        EXPECT_GE(day.winPool[h], 8.1);
      }
      EXPECT_EQ(jockeys.size(), 8u);
    }
    std::set<int> horses;
    for (int u = 1; u <= 72; ++u)
      horses.insert(day.usedHorses[u]);
    EXPECT_EQ(horses.size(), 72u);
  }
}

TEST_F(RaceCardStage, SetUpPreparesPlayersTicketsAndTheTote) {
  WriteData();
  gs.bankrollBeforeAdjust[1] = 77;
  gs.borrowedBeforeAdjust[2] = 88;
  gs.consensusDone = 1;
  gs.screen.key = 'X';
  gs.winBetsLeft[1] = 0;
  SetUpRaceCard(gs);
  EXPECT_EQ(gs.raceNumber, 1);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_EQ(gs.raceStartBankroll[p], gs.bankroll[p]);
    EXPECT_EQ(gs.dayStartBankroll[p], gs.bankroll[p]);
    EXPECT_EQ(gs.bankrollBeforeAdjust[p], 0);
    EXPECT_EQ(gs.borrowedBeforeAdjust[p], 0);
  }
  EXPECT_EQ(gs.consensusDone, 0);
  EXPECT_EQ(gs.screen.key, ' ');
  EXPECT_EQ(gs.winBetsLeft[1], 2);
  EXPECT_NE(gs.raceClass, ' ');
  EXPECT_GT(gs.winPoolNet, 0);

  gs.bankroll[1] = 10;
  SetUpRaceCard(gs);
  EXPECT_EQ(gs.raceStartBankroll[1], 10);
  EXPECT_EQ(gs.dayStartBankroll[1], 500);  // only race 1 starts the day
}

}  // namespace
}  // namespace torvale

// The opening of the day and the race loop.
#include "game/game_cycle.h"

#include <gtest/gtest.h>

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

TEST(NextDay, RunsFrom1To99AndStartsAgain) {
  EXPECT_EQ(NextDayNumber(1), 2);
  EXPECT_EQ(NextDayNumber(98), 99);
  EXPECT_EQ(NextDayNumber(99), 1);
}

TEST_F(GameCycleTest, StartDayPlaysTheStoredDayAndStoresTheNext) {
  struct Case {
    std::int16_t stored;
    std::int16_t next;
  };
  for (Case c : {Case{1, 2}, Case{42, 43}, Case{99, 1}}) {
    WriteTestDataSet(c.stored);
    GameState gs;
    screen.Keys(" 2nX");  // any key past the title; sound off; leave the setup
    try {
      StartDay(gs);
    } catch (const ScriptExhausted&) {
      // Registration asks for keys the script does not have: the settings
      // must already be written by then.
    }
    EXPECT_EQ(gs.dayNumber, c.stored);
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
  // Past the title, sound off, leave the setup; then for each race a key to
  // leave the card and start the race, X past the results and * past the
  // standings.
  screen.Keys(" 2nX");
  for (int race = 1; race <= RACES_PER_DAY; ++race)
    screen.Keys(" X*");
  EXPECT_EQ(RunGame(gs), 0);
  EXPECT_EQ(gs.raceNumber, RACES_PER_DAY);
  EXPECT_EQ(gs.usedHorseCount, 8 * RACES_PER_DAY);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_TRUE(screen.cursorVisible());  // the game ends with the cursor shown
  EXPECT_EQ(ReadSettings().dayNumber, 13);
  EXPECT_EQ(screen.TextAt(1, 1, 9), "GAME OVER");
}

}  // namespace
}  // namespace torvale

// The day's end: the summary under GAME OVER with each player's figures, a
// short card that ends the day early, and what the setup screen says of
// both and of a machine without a sound device.
#include <gtest/gtest.h>

#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::ScreenTest;
using testing::TempDataFolder;
using testing::WriteTestDataSet;

class DayEndTest : public ::testing::Test, public ScreenTest {
 protected:
  TempDataFolder folder;
};

std::string Cell(const VirtualConsole& screen, int p, int row) {
  std::string text = screen.TextAt(20 + 15 * (p - 1), row, 15);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Two players after three races: ABC won race 2 and lost the others, and
// was lent money to stay at the floor; XYZ lost races 1 and 3 and sat out
// race 2, his best. The database holds a third player, better off than
// either.
TEST_F(DayEndTest, TheSummaryShowsEachPlayersDay) {
  WriteTestDataSet();
  PlayerRecord best;
  best.initials = "TOP";
  best.bankroll = 5000;
  best.borrowed = 1000;
  WritePlayer(FIRST_DATABASE_RECORD, best);
  PlayerRecord abc;
  abc.initials = "ABC";
  abc.bankroll = 250;
  abc.borrowed = 1400;
  WritePlayer(FIRST_DATABASE_RECORD + 1, abc);
  PlayerRecord xyz;
  xyz.initials = "XYZ";
  xyz.bankroll = 900;
  xyz.borrowed = 1000;
  WritePlayer(FIRST_DATABASE_RECORD + 2, xyz);

  GameState gs = testing::MakeGameState('Y');
  gs.dayNumber = 7;
  gs.playerCount = 2;
  gs.playerInitials[1] = "ABC";
  gs.playerInitials[2] = "XYZ";
  gs.playerRecordNo[1] = FIRST_DATABASE_RECORD + 1;
  gs.playerRecordNo[2] = FIRST_DATABASE_RECORD + 2;
  gs.raceProfit[1][1] = -300;
  gs.raceProfit[1][2] = 55.5;
  gs.raceProfit[1][3] = -200;
  gs.raceProfit[2][1] = -60;
  gs.raceProfit[2][3] = -40;
  gs.bankroll[1] = 250;
  gs.bankroll[2] = 900;
  gs.borrowed[1] = 1400;
  gs.borrowed[2] = 1000;
  DayStart start;
  start.borrowed[1] = 1200;
  start.borrowed[2] = 1000;
  gs.raceNumber = RACES_PER_DAY;  // as the update leaves a day that ended

  ShowDaySummary(gs, gs, gs, start, 3);

  EXPECT_EQ(screen.RowText(1), "GAME OVER" + std::string(71, ' '));
  EXPECT_EQ(screen.TextAt(26, 3, 30), "The End Of Day 7  -  3 Races  ");
  EXPECT_EQ(Cell(screen, 1, 5), "Player 1 ABC");
  EXPECT_EQ(Cell(screen, 2, 5), "Player 2 XYZ");
  struct Row {
    int row;
    const char* label;
    const char* abc;
    const char* xyz;
  };
  const Row rows[] = {
      {7, "Today", "Lost", "Lost"},
      {8, "  Day's Result", "$  -444.50", "$  -100.00"},
      {10, "Best Race", "Race # 2", "Race # 2"},
      {11, "  Its Result", "$    55.50", "$     0.00"},
      {13, "Borrowed Today", "$   200.00", "$     0.00"},
      {14, "Borrowed In All", "$   400.00", "$     0.00"},
      {16, "Bankroll", "$   250.00", "$   900.00"},
      {17, "SEASON EARNINGS", "$ -1150.00", "$  -100.00"},
      {19, "Place Today", "2nd Of 2", "1st Of 2"},
      {20, "Season Place", "3rd Of 3", "2nd Of 3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(screen.TextAt(1, r.row, static_cast<int>(std::string(r.label).size())), r.label);
    EXPECT_EQ(Cell(screen, 1, r.row), r.abc);
    EXPECT_EQ(Cell(screen, 2, r.row), r.xyz);
  }
  EXPECT_EQ(screen.keysRead(), 0);  // the last screen waits for nothing
}

// A player who bought nothing all day has no best race, and a day that won
// says so.
TEST_F(DayEndTest, ADayWithoutTicketsAndAWinningDay) {
  WriteTestDataSet();
  GameState gs = testing::MakeGameState('N');
  gs.playerCount = 2;
  gs.playerInitials[1] = "NOB";
  gs.playerInitials[2] = "WIN";
  gs.playerRecordNo[1] = FIRST_DATABASE_RECORD;
  gs.playerRecordNo[2] = FIRST_DATABASE_RECORD + 1;
  gs.raceProfit[2][1] = 20;
  gs.bankroll[1] = 1000;
  gs.bankroll[2] = 1020;
  gs.borrowed[1] = 1000;
  gs.borrowed[2] = 1000;
  DayStart start;
  start.borrowed = gs.borrowed;
  ShowDaySummary(gs, gs, gs, start, 1);
  EXPECT_EQ(screen.TextAt(26, 3, 30), "The End Of Day 1  -  1 Race   ");
  EXPECT_EQ(Cell(screen, 1, 7), "Even");
  EXPECT_EQ(Cell(screen, 2, 7), "Won");
  EXPECT_EQ(Cell(screen, 1, 10), "None");
  EXPECT_EQ(Cell(screen, 1, 11), "");
  EXPECT_EQ(Cell(screen, 2, 11), "$    20.00");
  EXPECT_EQ(Cell(screen, 2, 19), "1st Of 2");
}

// torvale --races 2: the standings after race 2 end the day as Q would,
// the season's files moved on as after any day, and the summary is the
// last screen.
TEST_F(DayEndTest, AShortCardEndsTheDayAfterItsLastRace) {
  WriteTestDataSet(12);
  GameState gs;
  gs.lastRace = 2;
  std::string lastBar;
  screen.onKeyRead = [&] {
    if (screen.TextAt(34, 1, 16) == "Player Standings") lastBar = screen.RowText(25);
  };
  screen.Keys(" 2nX").Line("1").Line("abc").Keys(" X");
  for (int race = 1; race <= 2; ++race)
    screen.Keys("X*XX*");
  EXPECT_EQ(RunGame(gs), 0);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(gs.usedHorseCount, 16);
  EXPECT_EQ(lastBar.substr(12, 17), "<*> End Of Day   ");
  EXPECT_EQ(screen.TextAt(1, 1, 9), "GAME OVER");
  EXPECT_EQ(screen.TextAt(26, 3, 29), "The End Of Day 12  -  2 Races");
  const PlayerLookup abc = FindPlayerRecord("ABC", 1);
  ASSERT_TRUE(abc.found);
  EXPECT_EQ(abc.record.racesPlayed, 2);
  EXPECT_EQ(abc.record.daysPlayed, 1);
  EXPECT_EQ(ReadSettings().dayNumber, 13);
}

class SetupLines : public ::testing::Test, public ScreenTest {};

TEST_F(SetupLines, NoSoundDeviceAndAShortCardAreSaid) {
  struct Case {
    const char* name;
    char sound;
    bool device;
    std::int16_t lastRace;
    const char* row5;
    const char* row6;
    const char* row9;
  };
  const std::string none(25, ' ');
  const Case cases[] = {
      {"sound with a device", 'Y', true, 9, "Sound On", "", ""},
      {"sound without a device", 'Y', false, 9, "Sound Off", "No Sound Device Found", ""},
      {"no sound asked for", 'N', false, 9, "Sound Off", "", ""},
      {"a short card", 'N', true, 4, "Sound Off", "",
       "A Short Card: The Day Ends After Race 4 (torvale --races 4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState gs = testing::MakeGameState();
    gs.soundOn = c.sound;
    gs.lastRace = c.lastRace;
    screen.soundDevice = c.device;
    screen.Keys("X");
    RunSetup(gs);
    auto trimmed = [&](int column, int row) {
      std::string text = screen.TextAt(column, row, 81 - column);
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    };
    EXPECT_EQ(trimmed(56, 5), c.row5);
    EXPECT_EQ(trimmed(56, 6), c.row6);
    EXPECT_EQ(trimmed(7, 9), c.row9);
    EXPECT_EQ(gs.soundOn, c.sound);  // the setting stays for the next machine
  }
}

}  // namespace
}  // namespace torvale

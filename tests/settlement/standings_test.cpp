// The player standings, the quit and the end of the game.
#include <gtest/gtest.h>

#include <string>

#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

// ScreenTest supplies the virtual `screen`, on which a test scripts its keys before the call and
// looks at the display from the onKeyRead hook.
class StandingsTest : public ::testing::Test, public testing::ScreenTest {};

// Two players after `races` races: ABC lost 60.00 in race 1 and made 25.00
// in race 2; DEF borrowed 70.00 to reach the floor.
GameState AfterRaces(int races, char colorMonitor = 'Y') {
  // The bankrolls are set directly and not summed from the race profits. For DEF the two differ:
  // two races add up to -820 + 1.50 = -818.50 for the day, while 250 - 1070 gives -820.00 for the
  // season, so a screen that mixed up the two figures would fail.
  GameState gs = testing::RaceOverState(colorMonitor);
  gs.raceNumber = static_cast<std::int16_t>(races);
  testing::SetPlayer(gs, 1, "ABC", 965, 1000);
  testing::SetPlayer(gs, 2, "DEF", 250, 1070);
  for (int r = 1; r <= races; ++r) {
    // From race 3 on ABC breaks even, while DEF makes 1.50 in each race after the first.
    gs.raceProfit[1][r] = r == 1 ? -60 : r == 2 ? 25 : 0;
    gs.raceProfit[2][r] = r == 1 ? -820 : 1.5;
  }
  return gs;
}

std::string Row(const testing::ScreenTest& t, int row) { return t.screen.RowText(row); }
// Fills a row out to the screen's 80 columns. The text must not be longer than that, because 80 -
// s.size() is unsigned and would wrap to a huge count.
std::string Padded(std::string s) { return s + std::string(80 - s.size(), ' '); }

TEST_F(StandingsTest, AfterTwoRacesEachFigureStandsInItsRowAndPlayerColumn) {
  GameState gs = AfterRaces(2);
  std::string screenAtKey;
  screen.onKeyRead = [&] { screenAtKey = screen.ScreenText(); };
  screen.Keys("*");
  EXPECT_EQ(ShowStandings(gs), ACTION_GO_ON);
  // The screen as the key was read.
  EXPECT_EQ(screenAtKey.substr(0, 81 * 15),
            Padded("                                 Player Standings") + "\n" + Padded("") + "\n" +
                Padded("Amount Won         Player 1 ABC   Player 2 DEF") + "\n" + Padded("") +
                "\n" + Padded("Race # 1           $   -60.00     $  -820.00") + "\n" +
                Padded("Race # 2           $    25.00     $     1.50") + "\n" + Padded("") + "\n" +
                Padded("") + "\n" + Padded("Earnings Today     $   -35.00     $  -818.50") + "\n" +
                Padded("") + "\n" + Padded("Borrowed           $     0.00     $    70.00") + "\n" +
                Padded("") + "\n" + Padded("Current Bankroll   $   965.00     $   250.00") + "\n" +
                Padded("") + "\n" + Padded("SEASON EARNINGS    $   -35.00     $  -820.00") + "\n");
  EXPECT_EQ(screenAtKey.substr(81 * 24, 79),
            "            <*> Next Race    <R> Results & Review    <Q> QUIT GAME             ");
  // The cursor waits in the blank just after <Q>, which stands in columns 54 to 56.
  EXPECT_EQ(screen.WhereX(), 57);
}

// Race r has its line on row 4 + r, and the earnings follow three rows below the last race. After
// nine races that is row 13 and then row 16, which puts the season line on row 22, still clear of
// the key bar.
TEST_F(StandingsTest, TheFiguresMoveDownWithTheRacesOfTheDay) {
  struct Case {
    int races, earningsRow;
  };
  for (Case c : {Case{1, 8}, Case{5, 12}, Case{9, 16}}) {
    GameState gs = AfterRaces(c.races);
    // A label that is never found leaves its row at 0, which matches no expected row.
    int earnings = 0, borrowed = 0, bankroll = 0, season = 0;
    screen.onKeyRead = [&] {
      for (int row = 1; row <= 24; ++row) {
        const std::string label = screen.TextAt(1, row, 16);
        if (label == "Earnings Today  ") earnings = row;
        if (label == "Borrowed        ") borrowed = row;
        if (label == "Current Bankroll") bankroll = row;
        if (label == "SEASON EARNINGS ") season = row;
      }
      EXPECT_EQ(screen.TextAt(1, 4 + c.races, 8), "Race # " + Num(c.races));
      EXPECT_EQ(screen.RowText(5 + c.races), std::string(80, ' '));
    };
    screen.Keys("*");
    ShowStandings(gs);
    EXPECT_EQ(earnings, c.earningsRow) << c.races;
    EXPECT_EQ(borrowed, c.earningsRow + 2) << c.races;
    EXPECT_EQ(bankroll, c.earningsRow + 4) << c.races;
    EXPECT_EQ(season, c.earningsRow + 6) << c.races;
  }
}

// The cells picked include the ends of lines as well as their starts: column 29 is the last digit
// of ABC's figure and column 44 that of DEF's, so a colour that changes partway along the line is
// noticed.
TEST_F(StandingsTest, ColoursOnAColourMonitorAndOnAMonochromeOne) {
  GameState gs = AfterRaces(2, 'Y');
  screen.onKeyRead = [&] {
    testing::ExpectColours(screen, {{34, 1, 11},
                                    {1, 3, 10},
                                    {20, 3, 10},
                                    {35, 3, 10},
                                    {1, 5, 14},
                                    {20, 6, 14},
                                    {1, 9, 10},
                                    {29, 9, 10},
                                    {1, 11, 10},
                                    {1, 13, 10},
                                    {1, 15, 12},
                                    {44, 15, 12},
                                    {2, 25, 15}});
    EXPECT_EQ(screen.CellAt(2, 25).bg, 1);
  };
  screen.Keys("*");
  ShowStandings(gs);

  GameState mono = AfterRaces(2, 'N');
  // Starting from 7 proves that the standings set colour 14 themselves and do not just inherit it.
  SetTextColor(7);
  int shown = 0;
  screen.onKeyRead = [&] { shown = testing::ExpectAllInTheScreensColour(screen, 1, 25); };
  screen.Keys("*");
  ShowStandings(mono);
  // Without a minimum count, an empty screen would pass the colour check.
  EXPECT_GT(shown, 200);
}

// Each case plays a whole script on a new state but on the same screen. The action must come back
// both as the return value and in gs.resultsAction.
TEST_F(StandingsTest, KeysGoOnGoBackAskBeforeQuittingOrBeep) {
  struct Case {
    const char* keys;
    int race;
    int action;
    // Counts the key reads made while the heading is up, not the drawings. In "QN*" the Q and the
    // * are read on the standings and the N on the question, which makes 2.
    int standingsShown;
    int beeps;
    bool gameOver;
  };
  const Case cases[] = {
      {"*", 3, ACTION_GO_ON, 1, 0, false},
      {"R", 3, ACTION_BACK_TO_RESULTS, 1, 0, false},
      {"r", 3, ACTION_BACK_TO_RESULTS, 1, 0, false},
      {"QN*", 3, ACTION_GO_ON, 2, 0, false},  // N: the standings again
      {"QX*", 3, ACTION_GO_ON, 2, 0, false},  // only Y quits
      {"QY", 3, ACTION_QUIT, 1, 0, true},
      {"qy", 3, ACTION_QUIT, 1, 0, true},
      {"Z1*", 3, ACTION_GO_ON, 3, 2, false},  // beeps, drawn again
      {"*", 9, ACTION_GO_ON, 1, 0, true},     // the day is over
      {"R", 9, ACTION_BACK_TO_RESULTS, 1, 0, true},
  };
  for (const Case& c : cases) {
    GameState gs = AfterRaces(c.race);
    int standingsShown = 0;
    bool askedToConfirm = false;
    screen.onKeyRead = [&] {
      if (screen.TextAt(34, 1, 16) == "Player Standings") ++standingsShown;
      if (screen.TextAt(1, 1, 22) == "Are You Sure ?  Y/N : ") askedToConfirm = true;
    };
    // The screen's beep count runs on through all the cases, so only the difference belongs to
    // this one.
    const int beepsBefore = screen.beeps();
    screen.Keys(c.keys);
    EXPECT_EQ(ShowStandings(gs), c.action) << c.keys;
    EXPECT_EQ(gs.resultsAction, c.action) << c.keys;
    EXPECT_EQ(standingsShown, c.standingsShown) << c.keys;
    EXPECT_EQ(askedToConfirm, c.keys[0] == 'Q' || c.keys[0] == 'q') << c.keys;
    EXPECT_EQ(screen.beeps() - beepsBefore, c.beeps) << c.keys;
    EXPECT_EQ(
        Row(*this, 1),
        Padded(c.gameOver ? "GAME OVER" : "                                 Player Standings"))
        << c.keys;
    // A key left over would be read by the next case and spoil it.
    EXPECT_EQ(screen.keysLeft(), 0u) << c.keys;
  }
}

// The bar says what * does: after races 1 to 8 it starts the next race,
// after the ninth it ends the day; the other keys keep their places.
TEST_F(StandingsTest, TheBarSaysWhatStarDoes) {
  // Both wordings are 17 characters wide, which is why <R> and <Q> stay in the same columns.
  struct Case {
    int race;
    const char* star;
  };
  for (const Case c :
       {Case{1, "<*> Next Race    "}, Case{8, "<*> Next Race    "}, Case{9, "<*> End Of Day   "}}) {
    GameState gs = AfterRaces(c.race);
    std::string bar;
    screen.onKeyRead = [&] { bar = screen.RowText(25); };
    screen.Keys("*");
    ShowStandings(gs);
    EXPECT_EQ(bar, Padded("            " + std::string(c.star) +
                          "<R> Results & Review    <Q> QUIT GAME             "))
        << c.race;
  }
}

}  // namespace
}  // namespace torvale

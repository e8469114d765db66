// The results screen and the hub of keys after a race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

class ResultsScreenTest : public ::testing::Test, public testing::ScreenTest {};

TEST_F(ResultsScreenTest, OrderPayoffsFirstFourAndTimeAtTheirPlacesAndColours) {
  GameState gs = testing::RaceOverState('Y');
  WriteAt(1, 5, "what the race screen left");
  WriteAt(1, 14, "stale text below the track");
  DrawResultsScreen(gs);
  auto& s = screen;

  EXPECT_EQ(s.TextAt(1, 5, 25), "what the race screen left");
  EXPECT_EQ(s.RowText(14), std::string(80, ' '));
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_EQ(s.TextAt(1, 13, 80),
            "  THE RACE IS OFFICIAL...                 ORDER OF FINISH  "
            "3 5 1 8 2 4 6 7      ");
  EXPECT_EQ(s.ColourAt(3, 13), 12);
  const int order[] = {3, 5, 1, 8, 2, 4, 6, 7};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(s.ColourAt(60 + 2 * k, 13), HorseColour(order[k])) << "position " << k + 1;

  EXPECT_EQ(s.TextAt(1, 15, 80),
            "  WIN     3  $ 11.00   $  3.40   $  4.00  "
            "HORSE 3 wins by 2 1/2                 ");
  EXPECT_EQ(s.TextAt(1, 17, 80),
            "  PLACE   5            $  6.00   $  3.00  "
            "HORSE 5 is second by a neck           ");
  EXPECT_EQ(s.TextAt(1, 19, 80),
            "  SHOW    1                      $  2.60  "
            "HORSE 1 is third by a head            ");
  EXPECT_EQ(s.TextAt(1, 21, 80),
            "  EXACTA  3  &  5      $  52.50          "
            " HORSE 8 is fourth.                    ");
  EXPECT_EQ(s.TextAt(1, 23, 40), "  Winning Time:  46.2  1:10.4  1:36.8   ");
  testing::ExpectColours(s, {{3, 15, 12},
                             {3, 17, 12},
                             {3, 19, 12},
                             {11, 15, 11},
                             {11, 19, 11},
                             {14, 15, 14},
                             {24, 17, 14},
                             {38, 19, 14},
                             {43, 15, 10},
                             {43, 21, 10},
                             {3, 21, 12},
                             {11, 21, 11},
                             {14, 21, 12},
                             {17, 21, 11},
                             {24, 21, 14},
                             {30, 21, 14},
                             {3, 23, 10}});
}

TEST_F(ResultsScreenTest, AMonochromeScreenIsAllInTheScreensOwnColour) {
  GameState gs = testing::RaceOverState('N');
  SetTextColor(7);
  int checked = 0;
  screen.onKeyRead = [&] { checked += testing::ExpectAllInTheScreensColour(screen, 13, 25); };
  screen.Keys("X");
  EXPECT_THROW(ShowOfficialResults(gs), ScriptExhausted);  // stopped at the tickets
  EXPECT_GT(checked, 300);
}

TEST_F(ResultsScreenTest, TheKeyBarWaitsAtColumn46AndOtherKeysOnlyWriteItAgain) {
  GameState gs = testing::RaceOverState('Y');
  int reads = 0;
  screen.onKeyRead = [&] {
    ++reads;
    if (reads == 1) {
      EXPECT_EQ(screen.WhereX(), 46);
      EXPECT_EQ(screen.WhereY(), 25);
      EXPECT_EQ(screen.TextAt(1, 25, 80),
                " <C> Chart  <F> Racing Form  <T> Tote  <P> Print  <X> Cash Tickets / Next Race  ");
      EXPECT_EQ(screen.ColourAt(2, 25), 15);
      EXPECT_EQ(screen.CellAt(2, 25).bg, 1);
      WriteAt(1, 15, "  MARK ");
      WriteAt(1, 25, std::string(80, ' '));
    } else if (reads <= 3) {
      // Z and ? draw nothing but the bar again.
      EXPECT_EQ(screen.TextAt(1, 15, 6), "  MARK") << reads;
      EXPECT_EQ(screen.TextAt(2, 25, 9), "<C> Chart") << reads;
      EXPECT_EQ(screen.WhereX(), 46);
    }
  };
  screen.Keys("Z?XX*");
  ShowOfficialResults(gs);
  EXPECT_EQ(gs.resultsAction, ACTION_GO_ON);
  EXPECT_EQ(screen.keysLeft(), 0u);
}

TEST_F(ResultsScreenTest, ChartAndPrintLeadBackToTheResults) {
  GameState gs = testing::RaceOverState('Y');
  std::vector<std::string> seen;
  screen.onKeyRead = [&] {
    seen.push_back(screen.TextAt(3, 13, 12) + "|" + screen.TextAt(34, 13, 12) + "|" +
                   screen.TextAt(1, 3, 4));
  };
  // C, any key to leave the chart, P, C typed to cancel the printing, then on.
  screen.Keys("C P").Line("c").Keys("XX*");
  ShowOfficialResults(gs);
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen[0], "THE RACE IS |         ORD|    ");
  EXPECT_EQ(seen[1], "            |RACING CHART|    ");
  EXPECT_EQ(seen[2], "THE RACE IS |         ORD|    ");  // drawn again over what was there
  EXPECT_EQ(seen[3].substr(0, 26), "            |            |");  // the copies question
  // Back from the printing: the program on top again and the results below.
  EXPECT_EQ(seen[5], "THE RACE IS |         ORD|Post");
  EXPECT_TRUE(screen.printed().empty());
  EXPECT_EQ(screen.keysLeft(), 0u);
}

TEST_F(ResultsScreenTest, TheToteBoardAndBackGiveTheSamePayoffsOverAFreshProgram) {
  GameState gs = testing::RaceOverState('Y');
  WriteAt(1, 3, "what the race screen left");
  DrawResultsScreen(gs);
  const std::string before = screen.ScreenText().substr(81 * 12, 81 * 12);
  int reads = 0;
  std::string afterTote;
  std::string programRow;
  screen.onKeyRead = [&] {
    if (++reads == 3) {  // back at the results after the board
      afterTote = screen.ScreenText().substr(81 * 12, 81 * 12);
      programRow = screen.TextAt(1, 3, 25);
    }
  };
  screen.Keys("T XX*");  // T, any key to leave the board, then on
  ShowOfficialResults(gs);
  EXPECT_EQ(afterTote, before);
  EXPECT_EQ(programRow, "Post       Horses Name   ");
  EXPECT_DOUBLE_EQ(gs.winPayoff, 11.00);
  EXPECT_DOUBLE_EQ(gs.exactaPayoff, 52.50);
}

TEST_F(ResultsScreenTest, KeysPressedDuringTheRaceAreDroppedAndTheResultsWaitForAFreshOne) {
  GameState gs = testing::RaceOverState('Y');
  screen.TypeAhead("XX*");  // an impatient player during the race
  int reads = 0;
  bool resultsOnScreenAtFirstRead = false;
  screen.onKeyRead = [&] {
    if (++reads == 1)
      resultsOnScreenAtFirstRead = screen.TextAt(3, 13, 20) == "THE RACE IS OFFICIAL";
  };
  screen.Keys("ZXX*");
  ShowOfficialResults(gs);
  EXPECT_TRUE(resultsOnScreenAtFirstRead);
  EXPECT_EQ(screen.keysLeft(), 0u);  // Z was read, so the keys typed ahead were not
  EXPECT_EQ(screen.keysRead(), 4);
}

TEST_F(ResultsScreenTest, BackFromTheTicketsOrTheStandingsRedrawsAndPaysOnce) {
  GameState gs = testing::RaceOverState('Y');
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 10);  // returns 55.00
  gs.cashScreensShown = 1;  // as the last race left it: this race is paid all the same
  // X: the tickets; R: back; X: the tickets again, not paid twice; X: the
  // standings; R: back; X, X, Q, Y: quit.
  int reads = 0;
  std::string programRowAfterBack;
  screen.onKeyRead = [&] {
    if (++reads == 3) programRowAfterBack = screen.TextAt(1, 3, 25);
  };
  screen.Keys("XRXXRXXQY");
  ShowOfficialResults(gs);
  EXPECT_EQ(programRowAfterBack, "Post       Horses Name   ");
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1045);
  EXPECT_DOUBLE_EQ(gs.amountWon[1], 55);
  EXPECT_EQ(gs.resultsAction, ACTION_QUIT);
  EXPECT_EQ(screen.TextAt(1, 1, 9), "GAME OVER");
  EXPECT_EQ(screen.keysLeft(), 0u);
}

}  // namespace
}  // namespace torvale

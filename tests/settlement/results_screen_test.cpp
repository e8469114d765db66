// The results screen and the hub of keys after a race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/race.h"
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

// The results of a race run on the fixture's card, with its record, and a
// win ticket on the winner that pays once.
struct RaceRun {
  GameState gs;
  RaceRecord record;
};
RaceRun RunOnTheCard(char colorMonitor) {
  RaceRun run{testing::RaceOverState(colorMonitor), {}};
  run.gs.soundOn = 'N';  // the bugle would take the script's keys
  run.record = SimulateRace(run.gs, LateMoney::Skip);
  testing::BuyTicket(run.gs, 1, TicketKind::Win, run.gs.finishOrder[1], 10);
  return run;
}

// What the results screen shows at a key read: every cell, and where the
// cursor waits.
std::string AtTheRead(const VirtualConsole& screen) {
  return testing::ScreenCells(screen) + " at " + std::to_string(screen.WhereX()) + "," +
         std::to_string(screen.WhereY()) + (screen.cursorVisible() ? " shown" : " hidden");
}

TEST_F(ResultsScreenTest, VShowsTheRaceAgainAndTheResultsComeBackJustAsTheyWere) {
  for (const char colorMonitor : {'Y', 'N'}) {
    SCOPED_TRACE(colorMonitor == 'Y' ? "colour" : "monochrome");
    RaceRun run = RunOnTheCard(colorMonitor);
    GameState& gs = run.gs;
    VirtualConsole fresh;
    testing::ScopedScreen installed(fresh);
    WriteAt(1, 5, "what the race screen left");
    const std::uint64_t draws = gs.rng.drawCount();

    std::vector<std::string> reads, row5;
    std::vector<std::size_t> waitsBefore;
    fresh.onKeyRead = [&] {
      reads.push_back(AtTheRead(fresh));
      row5.push_back(fresh.TextAt(1, 5, 25));
      waitsBefore.push_back(fresh.delays().size());
    };
    // V, V again, T and back, V, then the tickets and the standings.
    fresh.Keys("VVT VXX*");
    ShowOfficialResults(gs, &run.record);
    ASSERT_EQ(reads.size(), 8u);
    // Each V showed a whole race (two hundred and more waits) and came back
    // to the results as they were, left over text above them and all.
    EXPECT_EQ(testing::FirstDifference(reads[1], reads[0]), "");
    EXPECT_EQ(testing::FirstDifference(reads[2], reads[0]), "");
    EXPECT_GT(waitsBefore[1] - waitsBefore[0], 200u);
    EXPECT_EQ(waitsBefore[2] - waitsBefore[1], waitsBefore[1] - waitsBefore[0]);
    EXPECT_EQ(row5[2], "what the race screen left");
    // After the tote board the program stands on top; V leaves it there.
    EXPECT_NE(testing::FirstDifference(reads[4], reads[0]), "");
    EXPECT_EQ(testing::FirstDifference(reads[5], reads[4]), "");

    EXPECT_EQ(gs.rng.drawCount(), draws);
    EXPECT_DOUBLE_EQ(gs.amountWon[1], gs.winPayoff * 5);  // paid once
    EXPECT_DOUBLE_EQ(gs.bankroll[1], 990 + gs.winPayoff * 5);
    EXPECT_EQ(gs.resultsAction, ACTION_GO_ON);
    EXPECT_EQ(fresh.keysLeft(), 0u);
  }
}

// The bar has no column left for V, so it is offered on the row above,
// under the bar's first key and in the bar's colours.
TEST_F(ResultsScreenTest, VIsOfferedAboveTheKeyBarWhenThereIsARaceToShow) {
  const std::string bar =
      " <C> Chart  <F> Racing Form  <T> Tote  <P> Print  <X> Cash Tickets / Next Race  ";
  const std::string offer = " <V> Watch Race Again ";
  for (const char colorMonitor : {'Y', 'N'}) {
    SCOPED_TRACE(colorMonitor == 'Y' ? "colour" : "monochrome");
    RaceRun run = RunOnTheCard(colorMonitor);
    std::vector<std::string> row24, row25;
    std::vector<int> offerColours;
    screen.onKeyRead = [&] {
      row24.push_back(screen.RowText(24));
      row25.push_back(screen.RowText(25));
      offerColours.push_back(screen.ColourAt(2, 24) * 10 + screen.CellAt(2, 24).bg);
    };
    screen.Keys("C XX*");  // the chart, any key, then on
    ShowOfficialResults(run.gs, &run.record);
    ASSERT_GE(row24.size(), 3u);
    for (std::size_t i : {0u, 2u}) {  // at first, and drawn again after the chart
      EXPECT_EQ(row24[i], offer + std::string(80 - offer.size(), ' '));
      EXPECT_EQ(row25[i], bar);
      EXPECT_EQ(offerColours[i], colorMonitor == 'Y' ? 151 : 140);
    }
  }

  // Without a race to show there is no offer, and V is any other key.
  GameState gs = testing::RaceOverState('Y');
  std::vector<std::string> row24;
  screen.onKeyRead = [&] { row24.push_back(screen.RowText(24)); };
  const std::size_t waits = screen.delays().size();
  screen.Keys("VXX*");
  ShowOfficialResults(gs);
  ASSERT_GE(row24.size(), 2u);
  EXPECT_EQ(row24[0], std::string(80, ' '));
  EXPECT_EQ(row24[1], std::string(80, ' '));
  EXPECT_EQ(screen.delays().size(), waits);
}

}  // namespace
}  // namespace torvale

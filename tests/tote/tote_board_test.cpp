// The tote board: the pools, the probable exacta payoffs and the odds line
// over them.
#include <gtest/gtest.h>

#include <string>

#include "shell/console.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

// A board whose figures are easy to read: horse h has 100 h + 0.4 to win,
// with two pools that show the rounding to whole dollars.
GameState BoardState(char colorMonitor) {
  GameState gs = testing::MakeGameState(colorMonitor);
  gs.raceNumber = 4;
  gs.playerCount = 1;
  gs.postTimeMinutes = 2;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    // The fraction .4 rounds down and the .5 of the place pools rounds up, so the two rows test
    // both directions.
    gs.winPool[h] = 100 * h + 0.4;
    gs.placePool[h] = 50 * h + 0.5;
    gs.showPool[h] = 20 * h;
    gs.toteRating[h] = 50;
  }
  gs.winPool[1] = 8.1;
  gs.winPool[2] = 8.6;
  gs.placePool[8] = 12345.6;
  gs.winPoolNet = 3000;
  // A $5 ticket returns about 5 * 345 / pool. The fill of 100 gives 17.25, shown as 17.50; the
  // 0.01 on 1 with 2 would give 172500, shown as 999.50; the 5000 on 8 with 7 would give 0.345,
  // shown as 5.50.
  gs.exactaPool.Fill(100);
  gs.exactaPool[ExactaIndex(1, 2)] = 0.01;  // at the cap
  gs.exactaPool[ExactaIndex(8, 7)] = 5000;  // more than the net pool
  gs.exactaPool[ExactaIndex(3, 1)] = 100;   // 2.45 to one
  gs.exactaPoolNet = 345;
  // The odds come last, once the pools and net pools they are worked out from are in place.
  ComputeOdds(gs, gs);
  return gs;
}

TEST(ShowToteBoard, PoolsTotalsAndTitles) {
  testing::ScreenTest t;
  GameState gs = BoardState('Y');
  WriteAt(1, 2, "stale text of the betting screen");
  // The board waits for a key before it returns, so the key must be queued before the call.
  t.screen.Keys(" ");
  ShowToteBoard(gs, gs, gs, gs);
  auto& s = t.screen;

  EXPECT_EQ(s.RowText(2), std::string(80, ' '));  // the board takes the whole screen
  EXPECT_EQ(s.TextAt(2, 1, 13), "TRACK IS FAST");
  EXPECT_EQ(s.TextAt(36, 1, 10), "TOTE BOARD");
  EXPECT_EQ(s.TextAt(71, 1, 6), "RACE 4");
  EXPECT_EQ(s.ColourAt(2, 1), 11);
  EXPECT_EQ(s.ColourAt(71, 1), 11);
  EXPECT_EQ(s.TextAt(1, 3, 80),
            "  POOL        TOTAL       1      2      3      4      5      6      7      8    ");
  EXPECT_EQ(s.ColourAt(3, 3), 10);
  EXPECT_EQ(s.ColourAt(76, 3), 10);
  EXPECT_EQ(s.TextAt(3, 4, 3), "WIN");
  EXPECT_EQ(s.TextAt(3, 5, 5), "PLACE");
  EXPECT_EQ(s.TextAt(3, 6, 4), "SHOW");
  EXPECT_EQ(s.TextAt(3, 7, 6), "EXACTA");
  EXPECT_EQ(s.ColourAt(3, 7), 10);

  // 8.1 shows as 8 and 8.6 as 9: rounded, not cut. 50 h + 0.5 rounds up.
  EXPECT_EQ(s.TextAt(14, 4, 66),
            "  3319        8      9    300    400    500    600    700    800  ");
  // Totals are rounded from the exact sum, not added up from the rounded figures. The place pools
  // sum to 13749.1 and show 13749, while the eight figures shown add up to 13753; in the win row
  // 3319.1 shows as 3319 against 3317.
  EXPECT_EQ(s.TextAt(14, 5, 66),
            " 13749       51    101    151    201    251    301    351  12346  ");
  EXPECT_EQ(s.TextAt(14, 6, 66),
            "   720       20     40     60     80    100    120    140    160  ");
  // 54 pairs at 100, one at 5000 and one at 0.01 make 10400.01.
  EXPECT_EQ(s.TextAt(14, 7, 6), " 10400");
  EXPECT_EQ(s.ColourAt(24, 4), 14);
  EXPECT_EQ(s.ColourAt(19, 7), 14);
}

TEST(ShowToteBoard, ProbableExactaPayoffGrid) {
  testing::ScreenTest t;
  GameState gs = BoardState('Y');
  // The grid's last row is 23, so the x's on row 24 show whether the row beneath it is cleared
  // too.
  WriteAt(1, 24, std::string(80, 'x'));
  t.screen.Keys(" ");
  ShowToteBoard(gs, gs, gs, gs);
  auto& s = t.screen;

  EXPECT_EQ(s.TextAt(27, 13, 29), "Probable $5.00 Exacta Payoffs");
  EXPECT_EQ(s.ColourAt(27, 13), 12);
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    const int x = 2 + 10 * (i - 1);
    EXPECT_EQ(s.TextAt(x + 1, 15, 6), std::to_string(i) + " With") << i;
    EXPECT_EQ(s.ColourAt(x + 1, 15), 10);
    int row = 17;
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      // A horse cannot pair with itself, and the skipped turn does not advance the row. Under
      // heading 3 the rows run 1, 2, 4, so post 4 stands on row 19 and each list fills rows 17 to
      // 23.
      if (j == i) continue;
      EXPECT_EQ(s.TextAt(x, row, 1), std::to_string(j)) << i << " with " << j;
      EXPECT_EQ(s.ColourAt(x, row), 10);
      EXPECT_EQ(s.ColourAt(x + 2, row), 14);
      ++row;
    }
  }
  // Column 1 is headed 1 and lists 2..8; column 8 is headed 8 and lists 1..7.
  EXPECT_EQ(s.TextAt(2, 17, 8), "2 999.50");
  EXPECT_EQ(s.TextAt(2, 23, 1), "8");
  EXPECT_EQ(s.TextAt(72, 17, 1), "1");
  EXPECT_EQ(s.TextAt(72, 23, 8), "7   5.50");
  EXPECT_EQ(s.TextAt(22, 17, 8), "1  17.50");  // 3 with 1: 2.45 to one
  // An ordinary pair: (345 - 100) / 100 as well.
  EXPECT_EQ(s.TextAt(12, 18, 8), "3  17.50");
  EXPECT_EQ(s.RowText(24), std::string(80, ' '));
}

TEST(ShowToteBoard, OpenBettingShowsThePoolsBeforeThePublicMovesThem) {
  testing::ScreenTest t;
  GameState gs = BoardState('Y');
  // The copy is taken before the call because ShowToteBoard changes the pools in gs while betting
  // is open.
  const GameState before = gs;
  bool cursorHiddenAtKey = false;
  int keyColumn = 0, keyRow = 0;
  // The cursor's state and place are caught at the moment the key is read, since they may differ
  // once the board has returned.
  t.screen.onKeyRead = [&] {
    cursorHiddenAtKey = !t.screen.cursorVisible();
    keyColumn = t.screen.WhereX();
    keyRow = t.screen.WhereY();
  };
  t.screen.Keys("x");
  ShowToteBoard(gs, gs, gs, gs);
  auto& s = t.screen;

  // The public's money came in after the board was drawn.
  double placeBefore = 0, placeAfter = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    placeBefore += before.placePool[h];
    placeAfter += gs.placePool[h];
  }
  EXPECT_GE(placeAfter, placeBefore + 16);  // at least $2 a horse
  // Still the total from before the call, though the place pools in gs have grown by now.
  EXPECT_EQ(s.TextAt(14, 5, 6), " 13749");
  // The odds line below shows the odds after it.
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_EQ(s.TextAt(25 + 7 * (h - 1), 11, 4), gs.oddsText[h].str()) << h;
  }
  EXPECT_EQ(s.TextAt(4, 10, 14), "CURRENT ODDS  ");
  EXPECT_EQ(s.TextAt(4, 11, 18), "POST TIME IN 2 MIN");
  // The open board takes 1600 ms on the screen's clock; with final odds, in the next test, it
  // takes none.
  EXPECT_EQ(s.clockMs(), 1600);

  EXPECT_EQ(s.TextAt(29, 25, 23), "Press <ANY> To Continue");
  EXPECT_EQ(s.ColourAt(29, 25), 11);
  EXPECT_TRUE(cursorHiddenAtKey);
  // The prompt ends in column 51, and the cursor waits two blanks beyond it.
  EXPECT_EQ(keyColumn, 54);
  EXPECT_EQ(keyRow, 25);
  EXPECT_EQ(s.keysRead(), 1);
  EXPECT_EQ(s.keysLeft(), 0u);
}

TEST(ShowToteBoard, FinalOddsLeaveThePoolsAlone) {
  testing::ScreenTest t;
  GameState gs = BoardState('Y');
  // Both flags are set before the copy is taken, so whatever differs afterwards was changed by the
  // board itself.
  gs.bettingClosed = 1;
  gs.oddsFinal = 1;
  const GameState before = gs;
  t.screen.Keys("x");
  ShowToteBoard(gs, gs, gs, gs);
  EXPECT_EQ(gs.winPool, before.winPool);
  EXPECT_EQ(gs.placePool, before.placePool);
  EXPECT_EQ(gs.showPool, before.showPool);
  EXPECT_EQ(gs.exactaPool, before.exactaPool);
  EXPECT_EQ(gs.winPoolNet, before.winPoolNet);
  EXPECT_EQ(gs.exactaPoolNet, before.exactaPoolNet);
  // Equal pools alone would not show a random number drawn and thrown away, which would shift the
  // draws that follow it.
  EXPECT_EQ(gs.rng.drawCount(), before.rng.drawCount());
  EXPECT_EQ(t.screen.TextAt(4, 10, 13), " FINAL ODDS  ");
  EXPECT_EQ(t.screen.clockMs(), 0);
}

TEST(ShowToteBoard, MonochromeWritesInTheColourSetAlways) {
  testing::ScreenTest t;
  GameState gs = BoardState('N');
  SetTextColor(7);
  t.screen.Keys("x");
  ShowToteBoard(gs, gs, gs, gs);
  auto& s = t.screen;
  EXPECT_EQ(s.ColourAt(2, 1), 7);  // before the first switch to 14
  // These cells run from the pool headings down to the prompt. On a colour monitor several differ,
  // such as 10 at the headings, 12 at the exacta title and 11 at the prompt; here the 14 set early
  // on carries through them.
  for (auto [column, row] : {std::pair{3, 3},
                             {24, 4},
                             {14, 7},
                             {27, 13},
                             {3, 15},
                             {2, 17},
                             {4, 17},
                             {1, 9},
                             {25, 11},
                             {29, 25}}) {
    EXPECT_EQ(s.ColourAt(column, row), 14) << column << "," << row;
  }
}

}  // namespace
}  // namespace torvale

// The odds line on rows 9 to 12: frame, titles, post time and the odds,
// staggered while betting is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

// Indexed by h - 1. Each text is four columns wide, short prices padded on the left, and no two
// are alike, so odds written under the wrong horse fail the comparison.
const char* const ODDS[] = {"1-10", " 5-2", " 9-2", "12-1", "99-1", " 1-1", " 8-5", "20-1"};
// The 75 columns from 4 to 78. The first 22 are blank to leave room for the title, which puts "#
// 1" at 4 + 22 = 26 and "# 8" 49 further on, at 75.
const std::string HEADER =
    "                      # 1    # 2    # 3    # 4    # 5    # 6    # 7    # 8 ";

GameState CardWithOdds(char colorMonitor) {
  GameState gs = testing::MakeGameState(colorMonitor);
  gs.playerCount = 1;
  gs.postTimeMinutes = 2;  // one player: playerCount + 1
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.oddsText[h] = ODDS[h - 1];
  return gs;
}

// Horse 1's odds start at column 25 and horse 8's at 25 + 7 * 7 = 74, each one column left of its
// "# h" title.
int OddsColumn(int h) { return 25 + 7 * (h - 1); }

TEST(ShowOddsLine, FrameTitlesAndCurrentOdds) {
  testing::ScreenTest t;
  GameState gs = CardWithOdds('Y');
  ShowOddsLine(gs, gs);
  auto& s = t.screen;

  const std::string line(78, '\xC4');
  EXPECT_EQ(s.RowText(9), "\xDA" + line + "\xBF");
  EXPECT_EQ(s.RowText(12), "\xC0" + line + "\xD9");
  for (int row : {10, 11}) {
    EXPECT_EQ(s.TextAt(1, row, 1), "\xB3");
    EXPECT_EQ(s.TextAt(80, row, 1), "\xB3");
    EXPECT_EQ(s.ColourAt(1, row), 11);
    EXPECT_EQ(s.ColourAt(80, row), 11);
  }
  EXPECT_EQ(s.ColourAt(1, 9), 11);
  EXPECT_EQ(s.ColourAt(80, 12), 11);

  // The title takes the first 14 columns of the header, so the rest is compared from offset 14.
  EXPECT_EQ(s.TextAt(4, 10, 75), "CURRENT ODDS  " + HEADER.substr(14));
  EXPECT_EQ(s.TextAt(26, 10, 3), "# 1");
  EXPECT_EQ(s.TextAt(75, 10, 3), "# 8");
  EXPECT_EQ(s.ColourAt(4, 10), 12);
  EXPECT_EQ(s.ColourAt(75, 10), 12);
  EXPECT_EQ(s.TextAt(4, 11, 18), "POST TIME IN 2 MIN");
  EXPECT_EQ(s.ColourAt(4, 11), 12);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_EQ(s.TextAt(OddsColumn(h), 11, 4), ODDS[h - 1]) << h;
    EXPECT_EQ(s.ColourAt(OddsColumn(h), 11), 10) << h;
  }
  EXPECT_EQ(s.textColour(), 14);
  EXPECT_TRUE(s.cursorVisible());
}

TEST(ShowOddsLine, NewOddsComeUpOneHorseAfterAnother) {
  testing::ScreenTest t;
  GameState gs = CardWithOdds('Y');
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    t.screen.GotoXY(OddsColumn(h), 11);
    t.screen.Write("OLD" + std::to_string(h));
  }
  std::vector<std::string> duringWaits;
  bool cursorShownDuringWait = false;
  // Runs inside ShowOddsLine at each wait, the one chance to see the half-drawn row. The 53
  // columns from 25 reach the end of horse 8's odds: 7 * 7 + 4.
  t.screen.onDelay = [&](int) {
    duringWaits.push_back(t.screen.TextAt(25, 11, 53));
    cursorShownDuringWait = cursorShownDuringWait || t.screen.cursorVisible();
  };
  ShowOddsLine(gs, gs);

  EXPECT_EQ(t.screen.delays(), std::vector<int>(8, 200));
  EXPECT_EQ(t.screen.clockMs(), 1600);
  EXPECT_FALSE(cursorShownDuringWait);
  // Must stop the test on a mismatch, because the loop below indexes one snapshot per horse.
  ASSERT_EQ(duringWaits.size(), 8u);
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    // At the k-th wait: horses before k show their new odds, horse k is
    // blank, the rest still show the old ones.
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const std::string expected = h < k    ? ODDS[h - 1]
                                   : h == k ? "    "
                                            : "OLD" + std::to_string(h);
      EXPECT_EQ(duringWaits[k - 1].substr(7 * (h - 1), 4), expected)
          << "wait " << k << " horse " << h;
    }
  }
}

// Each call shows the minutes first and then takes one off, but not below 1: 2 shows 2 and leaves
// 1, which then stays; 12 shows 12 and leaves 11.
TEST(ShowOddsLine, PostTimeCountsDownToOneMinute) {
  testing::ScreenTest t;
  GameState gs = CardWithOdds('Y');
  const char* shown[] = {"POST TIME IN 2 MIN", "POST TIME IN 1 MIN", "POST TIME IN 1 MIN"};
  for (const char* text : shown) {
    ShowOddsLine(gs, gs);
    EXPECT_EQ(t.screen.TextAt(4, 11, 18), text);
  }
  EXPECT_EQ(gs.postTimeMinutes, 1);
  gs.postTimeMinutes = 12;
  ShowOddsLine(gs, gs);
  EXPECT_EQ(t.screen.TextAt(4, 11, 19), "POST TIME IN 12 MIN");
  EXPECT_EQ(gs.postTimeMinutes, 11);
}

TEST(ShowOddsLine, FinalOddsAtOnceWithoutPostTime) {
  testing::ScreenTest t;
  GameState gs = CardWithOdds('Y');
  ShowOddsLine(gs, gs);  // the betting screen's line is still there
  const auto waitsBefore = t.screen.delays().size();
  gs.oddsFinal = 1;
  ShowOddsLine(gs, gs);
  auto& s = t.screen;
  EXPECT_EQ(s.delays().size(), waitsBefore);
  EXPECT_EQ(s.TextAt(4, 10, 13), " FINAL ODDS  ");
  EXPECT_EQ(s.TextAt(4, 10, 75), " FINAL ODDS  " + HEADER.substr(13));
  // Blank from column 4 up to 24, right before horse 1's odds, so nothing of the earlier post time
  // remains.
  EXPECT_EQ(s.TextAt(4, 11, 21), std::string(21, ' '));
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(s.TextAt(OddsColumn(h), 11, 4), ODDS[h - 1]);
}

TEST(ShowOddsLine, MonochromeWritesInTheColourSetAlways) {
  testing::ScreenTest t;
  GameState gs = CardWithOdds('N');
  // 7 is none of the colours the colour screen uses (10, 11, 12, 14), so a stray switch would
  // show.
  SetTextColor(7);
  ShowOddsLine(gs, gs);
  auto& s = t.screen;
  EXPECT_EQ(s.ColourAt(1, 9), 7);
  EXPECT_EQ(s.ColourAt(4, 10), 7);
  EXPECT_EQ(s.ColourAt(4, 11), 7);
  EXPECT_EQ(s.ColourAt(OddsColumn(8), 11), 7);
  EXPECT_EQ(s.textColour(), 14);  // the one switch that is set always
  // The staggering does not depend on the monitor: still eight waits of 200 ms.
  EXPECT_EQ(s.clockMs(), 1600);
}

}  // namespace
}  // namespace torvale

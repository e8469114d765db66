// The title picture and the setup screen, key by key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/game_cycle.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::MakeGameState;
using testing::ScreenTest;

class TitleTest : public ::testing::Test, public ScreenTest {};

// Every character of the picture: (row, first column, last column, CP437 code).
struct TrackRun {
  int row, first, last, ch;
};
const std::vector<TrackRun> PICTURE = {
    {1, 30, 30, 201},  {1, 31, 79, 209},  {2, 29, 29, 201},  {2, 30, 30, 188},  {3, 28, 28, 201},
    {3, 29, 29, 188},  {4, 28, 28, 186},  {4, 37, 37, 201},  {4, 38, 63, 209},  {4, 64, 64, 187},
    {4, 73, 73, 201},  {4, 74, 79, 209},  {5, 27, 27, 201},  {5, 28, 28, 188},  {5, 36, 36, 201},
    {5, 37, 64, 176},  {5, 65, 65, 187},  {5, 73, 73, 200},  {5, 74, 74, 187},  {6, 27, 27, 186},
    {6, 36, 36, 199},  {6, 37, 64, 176},  {6, 65, 65, 182},  {6, 74, 74, 186},  {7, 27, 27, 200},
    {7, 28, 28, 187},  {7, 36, 36, 200},  {7, 37, 64, 176},  {7, 65, 65, 188},  {7, 73, 73, 201},
    {7, 74, 74, 188},  {8, 23, 27, 209},  {8, 28, 28, 188},  {8, 37, 37, 200},  {8, 38, 39, 209},
    {8, 40, 40, 205},  {8, 41, 49, 209},  {8, 50, 50, 205},  {8, 51, 63, 209},  {8, 64, 64, 188},
    {8, 73, 73, 186},  {9, 40, 40, 178},  {9, 50, 50, 179},  {9, 72, 72, 201},  {9, 73, 73, 188},
    {10, 40, 40, 178}, {10, 50, 50, 179}, {10, 71, 71, 201}, {10, 72, 72, 188}, {11, 23, 39, 209},
    {11, 40, 40, 205}, {11, 41, 49, 209}, {11, 50, 50, 205}, {11, 51, 70, 209}, {11, 71, 71, 202},
    {11, 72, 80, 209},
};

TEST_F(TitleTest, PictureAndTextsStandWhereTheyBelong) {
  GameState gs = MakeGameState();
  SetTextColor(3);  // whatever was set before: the title sets no colour
  bool hiddenAtKey = false;
  screen.onKeyRead = [&] { hiddenAtKey = !screen.cursorVisible(); };
  screen.Keys("q");
  ShowTitle(gs);

  std::vector<std::string> expected(12, std::string(80, ' '));
  for (const TrackRun& r : PICTURE) {
    for (int c = r.first; c <= r.last; ++c)
      expected[r.row][c - 1] = static_cast<char>(r.ch);
  }
  expected[3].replace(2, 11, "    TORVALE");
  for (int row = 1; row <= 11; ++row)
    EXPECT_EQ(screen.RowText(row), expected[row]) << row;
  EXPECT_EQ(screen.TextAt(30, 21, 21), "Press Any To Continue");
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(screen.ColourAt(col, row), 3);
  }
  EXPECT_TRUE(hiddenAtKey);
  EXPECT_EQ(screen.keysLeft(), 0u);
}

class SetupTest : public ::testing::Test, public ScreenTest {};

TEST_F(SetupTest, ShowsBothSettingsFromTheirStoredValues) {
  GameState gs = MakeGameState();
  gs.colorMonitor = 'Y';
  gs.soundOn = 'N';
  std::pair<int, int> cursor{};
  screen.onKeyRead = [&] { cursor = {screen.WhereX(), screen.WhereY()}; };
  screen.Keys("X");
  RunSetup(gs);
  EXPECT_EQ(screen.TextAt(32, 1, 14), "SET UP PROGRAM");
  EXPECT_EQ(screen.TextAt(1, 3, 55), "  1.  Do You Have A Color Monitor ? Y/N     [Y]        ");
  EXPECT_EQ(screen.TextAt(56, 3, 25), "Color On" + std::string(17, ' '));
  EXPECT_EQ(screen.TextAt(1, 5, 55), "  2.  Do You Want Sound ? Y/N               [N]        ");
  EXPECT_EQ(screen.TextAt(56, 5, 25), "Sound Off" + std::string(16, ' '));
  EXPECT_EQ(screen.TextAt(21, 25, 39), "<X> To Exit Setup  or  Select To Change");
  EXPECT_EQ(cursor, std::make_pair(46, 14));
  EXPECT_DOUBLE_EQ(gs.wpsPayoutRate, 0.8);
  EXPECT_DOUBLE_EQ(gs.exactaPayoutRate, 0.75);
}

TEST_F(SetupTest, OnlyYSwitchesASettingOn) {
  struct Case {
    const char* keys;
    char colour, sound;
  };
  for (Case c :
       {Case{"1yX", 'Y', 'Y'}, Case{"1nX", 'N', 'Y'}, Case{"17X", 'N', 'Y'}, Case{"1 X", 'N', 'Y'},
        Case{"2NX", 'Y', 'N'}, Case{"2N2YX", 'Y', 'Y'}, Case{"q9X", 'Y', 'Y'}}) {
    GameState gs = MakeGameState();
    gs.colorMonitor = 'Y';
    gs.soundOn = 'Y';
    screen.Keys(c.keys);
    RunSetup(gs);
    EXPECT_EQ(gs.colorMonitor, c.colour) << c.keys;
    EXPECT_EQ(gs.soundOn, c.sound) << c.keys;
    EXPECT_EQ(screen.keysLeft(), 0u) << c.keys;
  }
}

TEST_F(SetupTest, AnswerIsTypedInsideTheBracketsWithTheCursorShown) {
  GameState gs = MakeGameState();
  gs.colorMonitor = 'Y';
  gs.soundOn = 'Y';
  std::vector<std::pair<int, int>> cursors;
  std::vector<bool> visible;
  screen.onKeyRead = [&] {
    cursors.emplace_back(screen.WhereX(), screen.WhereY());
    visible.push_back(screen.cursorVisible());
  };
  screen.Keys("2nX");
  RunSetup(gs);
  ASSERT_EQ(cursors.size(), 3u);
  EXPECT_EQ(cursors[1], std::make_pair(46, 5));
  EXPECT_EQ(visible, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(screen.TextAt(45, 5, 3), "[N]");
  EXPECT_EQ(screen.TextAt(56, 5, 10), "Sound Off ");
}

// "Color On" and "Sound On" are shorter than the words they replace: each
// line is cleared before it is drawn again, so no letter of "Off" is left.
TEST_F(SetupTest, SwitchingASettingOnLeavesNoTraceOfOff) {
  GameState gs = MakeGameState();
  gs.colorMonitor = 'N';
  gs.soundOn = 'N';
  screen.Keys("1y2yX");
  RunSetup(gs);
  EXPECT_EQ(screen.TextAt(45, 3, 25), "[Y]        Color On      ");
  EXPECT_EQ(screen.TextAt(45, 5, 25), "[Y]        Sound On      ");
  EXPECT_EQ(gs.colorMonitor, 'Y');
  EXPECT_EQ(gs.soundOn, 'Y');
}

TEST_F(SetupTest, AStrangeStoredValueIsShownAndCountsAsOff) {
  GameState gs = MakeGameState();
  gs.colorMonitor = '?';
  gs.soundOn = 'Y';
  screen.Keys("X");
  RunSetup(gs);
  EXPECT_EQ(screen.TextAt(45, 3, 3), "[?]");
  EXPECT_EQ(screen.TextAt(56, 3, 9), "Color Off");
}

TEST_F(SetupTest, NoColourIsSetOnTheSetupScreen) {
  GameState gs = MakeGameState('Y');
  SetTextColor(7);
  screen.Keys("1n2nX");
  RunSetup(gs);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(screen.ColourAt(col, row), 7);
  }
}

}  // namespace
}  // namespace torvale

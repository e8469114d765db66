// The title picture and the setup screen, key by key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/game_cycle.h"
#include "platform/cp437.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::MakeGameState;
using testing::ScreenTest;

// Runs ShowTitle and RunSetup on a virtual screen of 80 columns by 25 rows, then reads back the
// text, the colours and the GameState they leave. Keys are queued before the call, since the
// screen under test takes them while it runs. What matters only during a wait for a key, such as
// the cursor's place, is caught by an onKeyRead hook set beforehand and compared after the call.
// Where keysLeft is checked, zero means that no queued key went unread.
class TitleTest : public ::testing::Test, public ScreenTest {};

// The title's top eleven rows as the player sees them (trailing blanks
// left off).
const char* const TITLE_ROWS[] = {
    "                             ╔╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤",
    "                            ╔╝",
    "      TORVALE              ╔╝",
    "                           ║        ╔╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╗        ╔╤╤╤╤╤╤",
    "                          ╔╝       ╔░░░░░░░░░░░░░░░░░░░░░░░░░░░░╗       ╚╗",
    "                          ║        ╟░░░░░░░░░░░░░░░░░░░░░░░░░░░░╢        ║",
    "                          ╚╗       ╚░░░░░░░░░░░░░░░░░░░░░░░░░░░░╝       ╔╝",
    "                      ╤╤╤╤╤╝        ╚╤╤═╤╤╤╤╤╤╤╤╤═╤╤╤╤╤╤╤╤╤╤╤╤╤╝        ║",
    "                                       ▓         │                     ╔╝",
    "                                       ▓         │                    ╔╝",
    "                      ╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤═╤╤╤╤╤╤╤╤╤═╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╤╩╤╤╤╤╤╤╤╤╤",
};

// Trimming works on a blank row too: find_last_not_of then gives npos, npos + 1 wraps to 0, and
// the whole text is erased.
std::string ShownRow(const VirtualConsole& screen, int row) {
  std::string text = Cp437ToUtf8(screen.RowText(row));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST_F(TitleTest, PictureAndTextsStandWhereTheyBelong) {
  GameState gs = MakeGameState();
  SetTextColor(3);  // whatever was set before: the title sets no colour
  bool hiddenAtKey = false;
  // The cursor is sampled at the moment the key is read, because its state after ShowTitle returns
  // would not tell how it stood during the wait.
  screen.onKeyRead = [&] { hiddenAtKey = !screen.cursorVisible(); };
  screen.Keys("q");
  ShowTitle();

  // Screen rows count from 1 and the table from 0, hence row - 1.
  for (int row = 1; row <= 11; ++row)
    EXPECT_EQ(ShownRow(screen, row), TITLE_ROWS[row - 1]) << row;
  EXPECT_EQ(screen.TextAt(30, 21, 21), "Press Any To Continue");
  for (int row = 1; row <= 25; ++row) {
    // Blank cells are checked as well as drawn ones, and ASSERT stops at the first wrong cell
    // instead of reporting up to 2000 of them.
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
  // Keeps the position at the latest key read, which here is the wait for X, the only key queued.
  screen.onKeyRead = [&] { cursor = {screen.WhereX(), screen.WhereY()}; };
  screen.Keys("X");
  RunSetup(gs);
  EXPECT_EQ(screen.TextAt(32, 1, 14), "SET UP PROGRAM");
  EXPECT_EQ(screen.TextAt(1, 3, 55), "  1.  Do You Have A Color Monitor ? Y/N     [Y]        ");
  // The text is padded to 25 columns, 56 to 80, so the check also proves that nothing else stands
  // on the rest of the row.
  EXPECT_EQ(screen.TextAt(56, 3, 25), "Color On" + std::string(17, ' '));
  EXPECT_EQ(screen.TextAt(1, 5, 55), "  2.  Do You Want Sound ? Y/N               [N]        ");
  EXPECT_EQ(screen.TextAt(56, 5, 25), "Sound Off" + std::string(16, ' '));
  EXPECT_EQ(screen.TextAt(21, 25, 39), "<X> To Exit Setup  or  Select To Change");
  // While a choice is awaited the cursor rests at column 46 of row 14, away from both settings.
  EXPECT_EQ(cursor, std::make_pair(46, 14));
  EXPECT_DOUBLE_EQ(gs.wpsPayoutRate, 0.8);
  EXPECT_DOUBLE_EQ(gs.exactaPayoutRate, 0.75);
}

TEST_F(SetupTest, OnlyYSwitchesASettingOn) {
  struct Case {
    const char* keys;
    char colour, sound;
  };
  // The digit picks the setting and the next key is its answer, without Return. A small y is
  // stored as 'Y', while 7 and a blank store 'N' just as n does. In "q9X" neither q nor 9 picks a
  // setting, so both are passed over.
  for (Case c :
       {Case{"1yX", 'Y', 'Y'}, Case{"1nX", 'N', 'Y'}, Case{"17X", 'N', 'Y'}, Case{"1 X", 'N', 'Y'},
        Case{"2NX", 'Y', 'N'}, Case{"2N2YX", 'Y', 'Y'}, Case{"q9X", 'Y', 'Y'}}) {
    // A fresh state for each case, with both settings on, keeps one case's answers out of the
    // next.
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
  // Three reads are expected: the choice 2, the answer n and the closing X. The assertion must
  // come before cursors[1], which would be out of range with fewer reads.
  ASSERT_EQ(cursors.size(), 3u);
  // The brackets stand at columns 45 and 47, so the answer goes to column 46 of the setting's own
  // row.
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
  // "Color On" fills columns 56 to 63; a leftover f of "Color Off" would show at column 64, inside
  // the 25 columns compared.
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
  // The stored character is shown as it is, not turned into N, though the words beside it read as
  // off.
  EXPECT_EQ(screen.TextAt(45, 3, 3), "[?]");
  EXPECT_EQ(screen.TextAt(56, 3, 9), "Color Off");
}

TEST_F(SetupTest, NoColourIsSetOnTheSetupScreen) {
  GameState gs = MakeGameState('Y');
  SetTextColor(7);
  // Both settings are changed so that the redrawn lines are covered by the colour check too.
  screen.Keys("1n2nX");
  RunSetup(gs);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(screen.ColourAt(col, row), 7);
  }
}

// The classic screen keeps row 7 blank; the real track is named there.
TEST_F(SetupTest, OnlyTheRealTrackIsNamedOnTheScreen) {
  for (Track track : {Track::Classic, Track::Real}) {
    SCOPED_TRACE(std::string(TrackName(track)));
    GameState gs = MakeGameState();
    gs.track = track;
    // Changing a setting twice makes the screen redraw before row 7 is read, so the track's name
    // must outlast the changes.
    screen.Keys("1y1nX");
    RunSetup(gs);
    const std::string row7 = screen.TextAt(1, 7, 80);
    if (track == Track::Classic) {
      EXPECT_EQ(row7, std::string(80, ' '));
    } else {
      // Offset 6 in the string is screen column 7; the last of the 25 characters is the blank
      // after the name.
      EXPECT_EQ(row7.substr(6, 25), "Racing On The Real Track ");
    }
  }
}

}  // namespace
}  // namespace torvale

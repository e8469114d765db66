// The console operations and the conventions every screen shares, on the
// virtual screen.
#include "shell/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/virtual_console.h"
#include "shell/data_folder.h"
#include "shell/game_state.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::MakeGameState;
using testing::ScreenTest;

class ConsoleTest : public ::testing::Test, public ScreenTest {};

TEST_F(ConsoleTest, WriteAdvancesAndWriteLineGoesToTheNextRow) {
  WriteAt(3, 3, "TORVALE");
  EXPECT_EQ(screen.TextAt(3, 3, 7), "TORVALE");
  EXPECT_EQ(screen.WhereX(), 10);
  WriteLine("!");
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 4);
}

TEST_F(ConsoleTest, WritingPastColumn80WrapsAndTheLastCellNeverScrolls) {
  WriteAt(79, 1, "abc");
  EXPECT_EQ(screen.TextAt(79, 1, 2), "ab");
  EXPECT_EQ(screen.TextAt(1, 2, 1), "c");

  WriteAt(1, 1, "top");
  WriteAt(80, 25, "Z");
  EXPECT_EQ(screen.TextAt(80, 25, 1), "Z");
  EXPECT_EQ(screen.TextAt(1, 1, 3), "top");  // nothing moved up
  EXPECT_EQ(screen.WhereY(), 25);
}

TEST_F(ConsoleTest, ControlBytesInATextAreCharactersNotCursorMoves) {
  // A name from a damaged file may hold any byte: each is one cell, and the
  // cursor only ever moves on by one.
  const std::string bytes[] = {"\n", "\r", "\b", "\t", "\a", std::string(1, '\0'), "\x1b", "\x7f"};
  for (const std::string& control : bytes) {
    ClearScreen();
    WriteAt(1, 11, "row eleven");
    const std::string name = "AB" + control + "CD";
    WriteAt(5, 10, name);
    EXPECT_EQ(screen.TextAt(5, 10, 5), name) << int{control[0]};
    EXPECT_EQ(screen.WhereX(), 10) << int{control[0]};
    EXPECT_EQ(screen.WhereY(), 10) << int{control[0]};
    EXPECT_EQ(screen.TextAt(1, 11, 10), "row eleven") << int{control[0]};
    EXPECT_EQ(screen.TextAt(1, 10, 4), "    ") << int{control[0]};
  }
}

TEST_F(ConsoleTest, ClearingUsesTheCurrentBackground) {
  WriteAt(1, 5, "xxxxxxxx");
  SetBackground(1);
  GotoXY(4, 5);
  ClearToEol();
  EXPECT_EQ(screen.TextAt(1, 5, 8), "xxx     ");
  EXPECT_EQ(screen.CellAt(4, 5).bg, 1);
  EXPECT_EQ(screen.CellAt(3, 5).bg, 0);
  ClearScreen();
  EXPECT_EQ(screen.CellAt(1, 1).bg, 1);
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 1);
}

TEST_F(ConsoleTest, ColoursFrom16BlinkAndBackgroundsStayWithin8) {
  SetTextColor(27);  // 11, blinking
  WriteAt(1, 1, "P");
  EXPECT_EQ(screen.CellAt(1, 1).fg, 11);
  EXPECT_TRUE(screen.CellAt(1, 1).blink);
  EXPECT_EQ(screen.ColourAt(1, 1), 27);
  SetTextColor(14);
  WriteAt(2, 1, "Q");
  EXPECT_FALSE(screen.CellAt(2, 1).blink);
}

TEST_F(ConsoleTest, ReadLineEchoesErasesAndTakesAtMostMax) {
  screen.Keys("12\b3456").Keys("\r");
  GotoXY(10, 4);
  EXPECT_EQ(ReadLine(4), "1345");
  EXPECT_EQ(screen.TextAt(10, 4, 6), "1345  ");  // 6 was typed beyond the field
}

TEST_F(ConsoleTest, RunningOutOfScriptedKeysFailsInsteadOfHanging) {
  EXPECT_THROW(ReadKey(), ScriptExhausted);
}

// Each installer puts back what was there before it, down to no console at
// all, so a finished test or tool never leaves a dead backend behind.
TEST(ScopedConsole, PutsThePreviousBackendBack) {
  EXPECT_THROW(Console(), std::logic_error);
  VirtualConsole outer;
  {
    ScopedConsole useOuter(outer);
    WriteAt(1, 1, "A");
    {
      VirtualConsole inner;
      ScopedConsole useInner(inner);
      WriteAt(1, 1, "B");
      EXPECT_EQ(inner.TextAt(1, 1, 1), "B");
    }
    Write("C");
    EXPECT_EQ(outer.TextAt(1, 1, 2), "AC");
  }
  EXPECT_THROW(Console(), std::logic_error);
}

TEST(FieldNumber, TakesTheNumberTheTextBeginsWith) {
  struct Case {
    const char* text;
    int expected;
  };
  for (Case c : {Case{"5", 5}, Case{"5x", 5}, Case{"-3", -3}, Case{"1000", 1000}, Case{"x5", 0},
                 Case{"-", 0}, Case{" 5", 0}, Case{"0", 0}}) {
    EXPECT_EQ(FieldNumber(c.text, 77), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(FieldNumber("", 77), 77);  // an empty field leaves the value as it was
}

TEST(HorseColour, OneIsMagentaSevenIsGreenTheRestAddSeven) {
  const int expected[] = {5, 9, 10, 11, 12, 13, 2, 15};
  for (int h = 1; h <= 8; ++h)
    EXPECT_EQ(HorseColour(h), expected[h - 1]) << h;
}

TEST_F(ConsoleTest, InColourIsSetOnlyOnAColourMonitor) {
  GameState mono = MakeGameState('N');
  SetTextColor(14);
  InColour(mono, 12);
  InBackground(mono, 1);
  WriteAt(1, 1, "m");
  EXPECT_EQ(screen.ColourAt(1, 1), 14);
  EXPECT_EQ(screen.CellAt(1, 1).bg, 0);

  GameState colour = MakeGameState('Y');
  InColour(colour, 12);
  WriteAt(2, 1, "c");
  EXPECT_EQ(screen.ColourAt(2, 1), 12);
}

TEST_F(ConsoleTest, KeyBarReadsOneKeyUpperCasedAndRestoresTheColours) {
  const std::string bar = " Select  [ ]" + std::string(68, ' ');
  for (char monitor : {'Y', 'N'}) {
    GameState gs = MakeGameState(monitor);
    SetTextColor(3);
    SetBackground(0);
    screen.Keys("t");
    EXPECT_EQ(ReadKeyBar(gs, gs.screen, bar, 11), 'T');
    EXPECT_EQ(gs.screen.key, 'T');
    EXPECT_EQ(screen.TextAt(1, 25, 12), " Select  [ ]");
    EXPECT_EQ(screen.ColourAt(1, 25), monitor == 'Y' ? 15 : 3);
    EXPECT_EQ(screen.CellAt(1, 25).bg, monitor == 'Y' ? 1 : 0);
    EXPECT_EQ(screen.WhereX(), 11);
    // 14 on 0 afterwards whatever the monitor
    EXPECT_EQ(screen.textColour(), 14);
    EXPECT_EQ(screen.backgroundColour(), 0);
  }
}

TEST_F(ConsoleTest, SoundKeySwitchesSoundOffForTheRun) {
  GameState gs = MakeGameState('N');
  gs.soundOn = 'Y';
  screen.Keys("s");
  PollSoundKey(gs, gs.screen);
  EXPECT_EQ(gs.soundOn, 'N');
  EXPECT_EQ(gs.screen.key, ' ');
  EXPECT_EQ(screen.clockMs(), 1000);  // "SOUND OFF" stood for one second
  EXPECT_EQ(screen.TextAt(70, 13, 9), "         ");
}

TEST_F(ConsoleTest, SoundOffMessageIsRedWhateverTheMonitor) {
  GameState gs = MakeGameState('N');
  gs.soundOn = 'Y';
  screen.Keys("S");
  std::string shown;
  int colour = -1;
  screen.onDelay = [&](int) {
    shown = screen.TextAt(70, 13, 11);
    colour = screen.ColourAt(70, 13);
  };
  PollSoundKey(gs, gs.screen);
  EXPECT_EQ(shown, "SOUND OFF  ");
  EXPECT_EQ(colour, 12);  // set always, even on a monochrome screen
  ASSERT_EQ(screen.delays().size(), 1u);
  EXPECT_EQ(screen.delays()[0], 1000);
}

TEST_F(ConsoleTest, OtherKeysStayForTheCallerAndNoKeyDoesNothing) {
  GameState gs = MakeGameState();
  gs.soundOn = 'Y';
  PollSoundKey(gs, gs.screen);  // nothing waiting: nothing read, nothing shown
  EXPECT_EQ(gs.screen.key, ' ');
  screen.Keys("x");
  PollSoundKey(gs, gs.screen);
  EXPECT_EQ(gs.screen.key, 'X');
  EXPECT_EQ(gs.soundOn, 'Y');
  EXPECT_EQ(screen.clockMs(), 0);
}

TEST_F(ConsoleTest, ClearingTheTopOrTheBottomKeepsTheOtherArea) {
  for (int row = 1; row <= 25; ++row)
    WriteAt(1, row, "row");
  ClearRows1to8();
  EXPECT_EQ(screen.TextAt(1, 8, 3), "   ");
  EXPECT_EQ(screen.TextAt(1, 9, 3), "row");
  ClearRows13to25();
  EXPECT_EQ(screen.TextAt(1, 12, 3), "row");
  EXPECT_EQ(screen.TextAt(1, 13, 3), "   ");
  EXPECT_EQ(screen.TextAt(1, 25, 3), "   ");
}

// Where the pages went, by the printer file's full path: shown under
// "Printing" for two seconds, a long path going on at the next row.
TEST_F(ConsoleTest, ThePrintedPagesAreSaidToBeInThePrinterFile) {
  testing::TempDataFolder folder;
  const std::filesystem::path deep = folder.path() / std::string(60, 'd');
  std::filesystem::create_directories(deep);
  struct Case {
    std::filesystem::path dataFolder;
    std::string shown;
  };
  const Case cases[] = {
      {folder.path() / "season" / ".." / ".", (folder.path() / "printer.txt").string()},
      {deep, (deep / "printer.txt").string()},
  };
  for (const Case& c : cases) {
    SetDataFolder(c.dataFolder);
    ClearScreen();
    WriteAt(3, 10, "Printing");
    std::string during;
    int waited = 0;
    screen.onDelay = [&](int ms) {
      waited += ms;
      during = screen.RowText(12) + screen.RowText(13);
    };
    ShowWherePrinted();
    screen.onDelay = nullptr;
    EXPECT_EQ(waited, 2000);
    std::string expected = "  Printed to " + c.shown;
    expected.resize(160, ' ');
    EXPECT_EQ(during, expected);
    EXPECT_EQ(screen.TextAt(3, 10, 8), "Printing");
  }
}

// A folder's name in letters beyond ASCII is shown in the screen's own
// characters, not as the bytes of its UTF-8; a character the screen lacks
// is a question mark.
TEST_F(ConsoleTest, APrinterFileInAFolderWithAccentsShowsItsPathReadably) {
  testing::TempDataFolder folder;
  const std::filesystem::path season = folder.path() / "Z\u00FCrich \u20AC\u00BD";
  std::filesystem::create_directories(season);
  SetDataFolder(season);
  ClearScreen();
  std::string shown;
  screen.onDelay = [&](int) { shown = screen.RowText(12); };
  ShowWherePrinted();
  screen.onDelay = nullptr;
  std::string expected = "  Printed to " + folder.path().string() + "/Z\x81rich ?\xAB/printer.txt";
  expected.resize(80, ' ');
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace torvale

// The program on rows 1 to 8: day, class, race and the eight horses with
// their morning line and record.
#include <gtest/gtest.h>

#include <string>

#include "shell/console.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

// Draws the program on a test screen and reads the cells back, so a shift of one column or a wrong
// colour fails. The fixed card here feeds the three tests below, which cover a colour monitor, a
// monochrome one, and names with control bytes in them. Each test makes its ScreenTest first, then
// the card, and puts stale text or a text colour on the screen before ShowProgram runs.
GameState CardForProgram(char colorMonitor) {
  GameState gs = testing::MakeGameState(colorMonitor);
  gs.dayNumber = 7;
  gs.raceNumber = 3;
  gs.raceClass = 'C';
  const char* names[] = {"SEA BISCUIT    ", "NORTHERN DANCER", "ARKLE          ",
                         "RED RUM        ", "MILL REEF      ", "SHERGAR        ",
                         "DESERT ORCHID  ", "KELSO          "};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.horseName[h] = names[h - 1];
    // Post 8 alone has two-digit starts and shows, so its record "12 = 4 2 10" runs two cells
    // longer than the others and leaves six blanks of its 40 columns, not eight.
    gs.careerStarts[h] = static_cast<std::int16_t>(h == 8 ? 12 : h);
    // Whole-number division: post 7 gets 7 / 2 = 3 wins and 7 / 3 = 2 places, post 1 none of
    // either.
    gs.careerWins[h] = static_cast<std::int16_t>(h / 2);
    gs.careerPlaces[h] = static_cast<std::int16_t>(h / 3);
    gs.careerShows[h] = static_cast<std::int16_t>(h == 8 ? 10 : 0);
    gs.morningLineText[h] = h == 2 ? " 5-2" : "12-1";
    gs.oddsText[h] = "99-1";  // the current odds never show on the program
  }
  return gs;
}

TEST(ShowProgram, TextsAndColoursOnAColourMonitor) {
  testing::ScreenTest t;
  GameState gs = CardForProgram('Y');
  WriteAt(1, 2, "stale text on row two");
  // Row 8 is the last row the program fills and row 9 the first it must leave alone, so both hold
  // text before the draw.
  WriteAt(1, 8, std::string(80, 'x'));
  WriteAt(1, 9, "row nine stays");
  ShowProgram(gs, gs, gs, gs);
  auto& s = t.screen;

  EXPECT_EQ(s.RowText(1),
            "   DAY 7                           PROGRAM          CLASS C         RACE 3" +
                std::string(6, ' '));
  EXPECT_EQ(s.ColourAt(4, 1), 11);
  EXPECT_EQ(s.RowText(2), std::string(80, ' '));
  EXPECT_EQ(s.TextAt(1, 3, 70),
            "Post       Horses Name       Probable Odds       Record  Races = W P S");
  EXPECT_EQ(s.ColourAt(1, 3), 10);
  EXPECT_EQ(s.RowText(4), std::string(80, ' '));

  EXPECT_EQ(s.TextAt(1, 5, 40), "1 SEA BISCUIT     12-1 1 = 0 0 0" + std::string(8, ' '));
  EXPECT_EQ(s.TextAt(1, 6, 40), "2 NORTHERN DANCER  5-2 2 = 1 0 0" + std::string(8, ' '));
  EXPECT_EQ(s.TextAt(1, 8, 40), "4 RED RUM         12-1 4 = 2 1 0" + std::string(8, ' '));
  EXPECT_EQ(s.TextAt(41, 5, 40), "5 MILL REEF       12-1 5 = 2 1 0" + std::string(8, ' '));
  EXPECT_EQ(s.TextAt(41, 7, 40), "7 DESERT ORCHID   12-1 7 = 3 2 0" + std::string(8, ' '));
  EXPECT_EQ(s.TextAt(41, 8, 40), "8 KELSO           12-1 12 = 4 2 10" + std::string(6, ' '));
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const int column = h <= 4 ? 1 : 41;
    // Posts 1 to 4 run down the left half and 5 to 8 down the right: post 4 lands on row 8, post 5
    // back on row 5 at column 41.
    const int row = 5 + (h - 1) % 4;
    EXPECT_EQ(s.ColourAt(column, row), HorseColour(h)) << h;
    EXPECT_EQ(s.ColourAt(column + 2, row), 14) << h;
  }
  EXPECT_EQ(s.TextAt(1, 9, 14), "row nine stays");
}

TEST(ShowProgram, MonochromeKeepsTheColoursSetAlways) {
  testing::ScreenTest t;
  GameState gs = CardForProgram('N');
  SetTextColor(7);
  ShowProgram(gs, gs, gs, gs);
  auto& s = t.screen;
  // Nothing but the switch to 14 after each post number is set.
  EXPECT_EQ(s.ColourAt(4, 1), 7);
  EXPECT_EQ(s.ColourAt(1, 3), 7);
  // The first post number is written before any switch to 14; the later ones inherit the 14 left
  // by the horse before.
  EXPECT_EQ(s.ColourAt(1, 5), 7);
  EXPECT_EQ(s.ColourAt(3, 5), 14);
  for (int h = 2; h <= FIELD_SIZE; ++h) {
    EXPECT_EQ(s.ColourAt(h <= 4 ? 1 : 41, 5 + (h - 1) % 4), 14) << h;
  }
  EXPECT_EQ(s.TextAt(1, 6, 22), "2 NORTHERN DANCER  5-2");
}

TEST(ShowProgram, ControlBytesInANameStayInTheirColumns) {
  testing::ScreenTest t;
  GameState gs = CardForProgram('Y');
  // Both names keep the 15 characters of the others, control bytes counted, so the morning line
  // must still start in the same column.
  gs.horseName[1] = "SEA\nBISCUIT\r   ";
  gs.horseName[5] = "\rMILL\nREEF\x1b    ";
  ShowProgram(gs, gs, gs, gs);
  auto& s = t.screen;
  EXPECT_EQ(s.TextAt(1, 5, 40), "1 SEA\nBISCUIT\r    12-1 1 = 0 0 0" + std::string(8, ' '));
  EXPECT_EQ(s.TextAt(41, 5, 40), "5 \rMILL\nREEF\x1b     12-1 5 = 2 1 0" + std::string(8, ' '));
  // If a line feed in post 1 or 5 moved the cursor, the text would spill into this next row.
  EXPECT_EQ(s.TextAt(1, 6, 40), "2 NORTHERN DANCER  5-2 2 = 1 0 0" + std::string(8, ' '));
  EXPECT_EQ(s.TextAt(41, 6, 40), "6 SHERGAR         12-1 6 = 3 2 0" + std::string(8, ' '));
}

}  // namespace
}  // namespace torvale

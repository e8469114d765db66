// The racing form: the pages, their keys, and what a horse's line and past
// races look like at their widest and when there are none.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "form_fixture.h"
#include "handicapping/handicapping.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Placed;

// Drives HandicappingScreens with scripted keys and inspects the virtual screen at each key read,
// when a page is complete. Each page holds four horses in blocks of five rows. X leaves, D, P and
// J open the career, print and jockey screens, and the other keys tried here flip between the two
// pages. The form itself is drawn from the game state, so only the test that visits the other
// screens sets up a data folder.
TEST(RacingForm, PageOneHeaderHorseLinesAndPastRaces) {
  testing::ScreenTest t;
  GameState gs = testing::FormCard('Y');
  auto& s = t.screen;
  int reads = 0;
  s.onKeyRead = [&] {
    // Only the first page is checked here, but each read is counted, so a second wait would show
    // up in the total at the end.
    if (++reads > 1) return;
    EXPECT_EQ(
        s.RowText(1),
        Placed({{1, "   DAY 12      PAGE 1            RACING FORM         CLASS C     RACE 5"}}));
    EXPECT_EQ(s.ColourAt(4, 1), 11);
    EXPECT_EQ(s.RowText(2), Placed({}));
    EXPECT_EQ(s.RowText(3), Placed({{1,
                                     " Post   Horses Name   Weight   Jockey   Prob Odds   "
                                     "[Races = Wins Places Shows]"}}));
    // This heading fills all 80 columns, so it is compared as it stands, without placing it on a
    // blank row.
    EXPECT_EQ(s.RowText(4),
              "LastRace  Time  Jockey  Lbs  Odds  CL  PP  Start 1/4 1/2 Far 3/4  Finish  Rating");
    EXPECT_EQ(s.ColourAt(2, 3), 10);
    EXPECT_EQ(s.ColourAt(80, 4), 10);

    // The longest name and jockey, the widest odds, a three-figure career.
    EXPECT_EQ(s.RowText(6), Placed({{2, "1"},
                                    {5, "Thunderous Gale     111     Bartholomews"},
                                    {46, "99-1"},
                                    {58, "112 = 31 22 19"}}));
    EXPECT_EQ(s.ColourAt(2, 6), 5);  // horse 1's colour
    EXPECT_EQ(s.ColourAt(5, 6), 11);
    EXPECT_EQ(s.ColourAt(46, 6), 11);
    // The career text is 14 characters from column 58, so column 71 is the last digit of the
    // shows.
    EXPECT_EQ(s.ColourAt(71, 6), 11);

    // Most recent first; the driving call is left out; a two-figure post
    // and finish reach the last column.
    EXPECT_EQ(s.RowText(7), Placed({{1, " 11-4"},
                                    {7, "46.2 1:10.4 1:23.0  Ortiz 117 ^2.5  B"},
                                    {46, "4 1-1  2-2  3-3  4-4  5-5  1-1\xAB 87"}}));
    // The tightest row: 35 characters from column 46 end exactly at column 80, so one more digit
    // would not fit.
    EXPECT_EQ(s.RowText(8), Placed({{1, " 11-3"},
                                    {7, "46.2 1:10.4 1:23.0  Ortiz 117 ^2.5  B"},
                                    {46, "10 1-1  2-2  3-3  4-4  5-5  12-1\xAB 9"}}));
    EXPECT_EQ(s.RowText(9), Placed({{1, " 11-2"},
                                    {7, "46.2 1:10.4 1:23.0  Ortiz 117 ^2.5  B"},
                                    {46, "2 1-1  2-2  3-3  4-4  5-5  3-1\xAB 100"}}));
    EXPECT_EQ(s.ColourAt(1, 7), 14);
    EXPECT_EQ(s.ColourAt(46, 8), 14);
    EXPECT_EQ(s.RowText(10), Placed({}));

    // Horse 2 has never raced: its line, then three empty rows.
    EXPECT_EQ(s.RowText(11), Placed({{2, "2"},
                                     {5, "Ivory Lad           112     Jockey 2    "},
                                     {46, " 2-1"},
                                     {58, "0 = 0 0 0"}}));
    EXPECT_EQ(s.ColourAt(2, 11), 9);
    for (int row = 12; row <= 14; ++row)
      EXPECT_EQ(s.RowText(row), Placed({})) << "row " << row;

    // Horse lines stand on rows 6, 11, 16 and 21. Three rows for races and one blank row follow
    // each, except that after the last horse the key bar takes row 25.
    EXPECT_EQ(s.TextAt(1, 16, 10), " 3  Best B");  // blocks five rows apart
    EXPECT_EQ(s.TextAt(1, 17, 5), " 11-4");
    EXPECT_EQ(s.TextAt(1, 21, 4), " 4  ");
    EXPECT_EQ(s.ColourAt(2, 21), 11);
    EXPECT_EQ(s.RowText(20), Placed({}));

    EXPECT_EQ(s.RowText(25),
              "  <ANY> Page  <X> Exit Form  <D> Data  <P> Print Form  <J> Jockey & Consenus    ");
    EXPECT_EQ(s.ColourAt(3, 25), 15);
    EXPECT_EQ(s.CellAt(80, 25).bg, 1);  // the bar runs across the whole row
    EXPECT_EQ(s.WhereX(), 44);
    EXPECT_EQ(s.WhereY(), 25);
    EXPECT_FALSE(s.cursorVisible());
  };
  s.Keys("X");
  HandicappingScreens(gs);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(s.ScreenText(), testing::BlankScreen());  // X leaves a clear screen
  EXPECT_EQ(s.textColour(), 14);
}

TEST(RacingForm, PageTwoHoldsHorsesFiveToEight) {
  testing::ScreenTest t;
  GameState gs = testing::FormCard('Y');
  auto& s = t.screen;
  int reads = 0;
  s.onKeyRead = [&] {
    // The first read is page 1; the blank typed there brings up the page examined here.
    if (++reads != 2) return;
    EXPECT_EQ(s.TextAt(1, 1, 21), "   DAY 12      PAGE 2");
    EXPECT_EQ(s.TextAt(1, 6, 20), " 5  Dancing Doe     ");
    EXPECT_EQ(s.TextAt(1, 11, 20), " 6  Old Timer       ");
    EXPECT_EQ(s.TextAt(1, 16, 20), " 7  Red Rover       ");
    EXPECT_EQ(s.TextAt(1, 21, 20), " 8  Zephyr          ");
    EXPECT_EQ(s.ColourAt(2, 16), 2);  // horse 7's colour
    // Row 21 was colour 11 for horse 4 and is 15 for horse 8: the colour goes with the horse and
    // not with the row.
    EXPECT_EQ(s.ColourAt(2, 21), 15);
    EXPECT_EQ(s.TextAt(1, 22, 5), " 11-4");
    // Post 8, a blank and the start of the first call "1-1".
    EXPECT_EQ(s.TextAt(46, 22, 3), "8 1");
  };
  s.Keys(" X");
  HandicappingScreens(gs);
  EXPECT_EQ(reads, 2);
}

// Which screen waits for the key, and on the form which page it shows.
std::string ScreenWaiting(const VirtualConsole& s) {
  const std::string top = s.RowText(1);
  // The page digit is at offset 20 of the header: nine characters up to the day, six blanks, then
  // "PAGE ".
  if (top.find("RACING FORM") != std::string::npos) return "page " + top.substr(20, 1);
  if (top.find("CAREER DATA") != std::string::npos) return "career";
  if (top.find("Top Ten Jockey") != std::string::npos) return "jockeys";
  if (s.RowText(3).find("Racing Form Copies") != std::string::npos) return "copies";
  // An unknown screen gets a name of its own, so it shows up in the list compared by the test.
  return "?";
}

TEST(RacingForm, AnyOtherKeyFlipsThePageAndTheOtherScreensComeBackOnPageOne) {
  testing::ScreenTest t;
  testing::TempDataFolder folder;
  testing::WriteTestDataSet();
  GameState gs = testing::FormCard('Y');
  auto& s = t.screen;
  std::vector<std::string> seen;
  s.onKeyRead = [&] { seen.push_back(ScreenWaiting(s)); };
  // Page 2 is showing each time before D, P and J.
  s.Keys(" a ").Keys("DX").Keys(" ").Keys("PC").Keys("7").Keys("J ").Keys("1x");
  HandicappingScreens(gs);
  // Thirteen keys give thirteen waits. The first three flip to page 2; D and X visit the career
  // data, P and C the copies question, J and a blank the jockeys. Each visit returns to page 1,
  // and the next key flips to page 2 again. The small x at the end leaves like the capital.
  EXPECT_EQ(seen, (std::vector<std::string>{"page 1", "page 2", "page 1", "page 2", "career",
                                            "page 1", "page 2", "copies", "page 1", "page 2",
                                            "jockeys", "page 1", "page 2"}));
  EXPECT_EQ(s.keysLeft(), 0u);
}

TEST(RacingForm, MonochromeWritesEverythingInTheColoursSetAlways) {
  testing::ScreenTest t;
  GameState gs = testing::FormCard('N');
  auto& s = t.screen;
  int reads = 0;
  s.onKeyRead = [&] {
    ++reads;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        // The text colour of a blank cannot be seen, so it is free to differ.
        if (s.CellAt(column, row).ch == ' ') continue;
        EXPECT_EQ(s.ColourAt(column, row), 14)
            << "page " << reads << " at " << column << "," << row;
        // This covers the key bar as well, which has background 1 on a colour monitor.
        EXPECT_EQ(s.CellAt(column, row).bg, 0);
      }
    }
    // A blank screen would pass the loops above, so a name proves that the page was drawn.
    EXPECT_EQ(s.TextAt(5, 6, 15), reads == 1 ? "Thunderous Gale" : "Dancing Doe    ");
  };
  s.Keys(" X");
  HandicappingScreens(gs);
  EXPECT_EQ(reads, 2);
}

// ? shows what the form's marks mean and goes back to the page it was asked
// from; the form says so under its headings, since its bar is full.
TEST(RacingForm, QuestionMarkExplainsTheMarksAndComesBackToTheSamePage) {
  testing::ScreenTest t;
  GameState gs = testing::FormCard('Y');
  auto& s = t.screen;
  std::vector<std::string> seen;
  std::string hint, legend;
  s.onKeyRead = [&] {
    const bool onLegend = s.RowText(1).find("THE MARKS OF THE RACING FORM") != std::string::npos;
    seen.push_back(onLegend ? "legend" : ScreenWaiting(s));
    if (onLegend) legend = s.ScreenText();
    if (seen.size() == 1) hint = s.TextAt(58, 5, 23);
  };
  s.Keys(" ?").Keys(" ").Keys("X");
  HandicappingScreens(gs);
  EXPECT_EQ(seen, (std::vector<std::string>{"page 1", "page 2", "legend", "page 2"}));
  EXPECT_EQ(hint, "<?> What The Marks Mean");
  for (const char* mark :
       {"LastRace", "11-4: day 11", "^4.1: the caret marks the race's favourite",
        "8-9\xAB: 8th, 9\xAB lengths behind", "ns a nose", "inq:", "-dq:", "CL  PP", "Rating"})
    EXPECT_NE(legend.find(mark), std::string::npos) << mark;
  EXPECT_EQ(s.keysLeft(), 0u);
}

}  // namespace
}  // namespace torvale

// The racing chart on the results screen and the printed race result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/console.h"
#include "shell/data_folder.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::Placed;
using testing::PrintedPages;

// The race of the settlement fixture (finish 3, 5, 1, 8, 2, 4, 6, 7) with
// what the chart shows: horse 8 came in second but was placed fourth by the
// stewards, so its finish margin reads "inq"; horse 6 has the longest name
// and the widest odds.
GameState ChartState(char colorMonitor = 'Y') {
  GameState gs = testing::RaceOverState(colorMonitor);
  // Names longer than five letters are cut on the chart, Velazquez to Velaz; Saez and Prat stay
  // shorter than the cut.
  const char* jockeys[] = {"Velazquez", "Ortiz Jr.", "Bartholomews", "Rosario",
                           "Saez",      "Prat",      "Lezcano",      "Castellano"};
  // The horse's number goes into its time, weight and odds, so a value on the wrong line shows:
  // horse 3 has 1:37.3, 113 and 3-1.
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.jockeyName[h] = jockeys[h - 1];
    gs.weightCarried[h] = static_cast<std::int16_t>(110 + h);
    gs.finalTime[h] = "1:37." + Num(h);
    gs.morningLineText[h] = " " + Num(h) + "-1";
    gs.oddsText[h] = " " + Num(h) + "-1";
    for (int c = 1; c <= CALLS; ++c) {
      // Each call repeats the finishing position and takes the call's number as its margin, so
      // horse 5, second at the finish, reads 2-1, 2-2 and on to 2-7.
      gs.todayCallPos[c][h] = gs.todayCallPos[CALLS][h];
      gs.callMargin[c][h] = "-" + Num(c) + " ";
    }
  }
  gs.horseName[6] = "Thunderous Gale";
  gs.horseNameTrim[6] = "Thunderous Gale";
  // The chart prints this number, 99.9, while the program and the tote board print the texts,
  // 99-1.
  gs.oddsValue[6] = 99.9;
  gs.oddsText[6] = "99-1";
  gs.morningLineText[6] = "99-1";
  // The single cells come after the loop, which would overwrite them. Horse 8 keeps position 4, so
  // its last call reads 4inq.
  gs.callMargin[CALLS][8] = "inq";
  // Byte AB is the one-half sign of code page 437; this margin fills all three characters.
  gs.callMargin[3][1] = "-1\xAB";
  gs.callMargin[CALLS][7] = "   ";  // the last horse has no one to be ahead of
  gs.todayCallPos[1][3] = 6;        // the winner broke sixth
  // Uses the pools and the finish set by RaceOverState. Horse 6, changed above, finished seventh
  // and has no part in a payoff.
  ComputePayoffs(gs, gs, gs, gs);
  return gs;
}

// The checks run in the key hook, while the chart waits for its key, since that is when the whole
// chart stands on the screen.
TEST(ShowRacingChart, TheFieldInOfficialOrderUnderTheUpperScreen) {
  testing::ScreenTest t;
  GameState gs = ChartState('Y');
  auto& s = t.screen;
  WriteAt(1, 5, "the program stays");
  // Row 20 is compared whole below, so an x left in a gap between the columns fails the test.
  WriteAt(1, 20, std::string(80, 'x'));
  int reads = 0;
  s.onKeyRead = [&] {
    ++reads;
    EXPECT_EQ(s.TextAt(1, 5, 17), "the program stays");
    EXPECT_EQ(s.RowText(13), Placed({{34, "RACING CHART"}}));
    EXPECT_EQ(s.ColourAt(34, 13), 12);
    EXPECT_EQ(s.RowText(14), Placed({}));
    EXPECT_EQ(s.RowText(15),
              "Order Of Finish  Time  Jockey Lbs  Odds  PP Start 1/4  1/2  Far  3/4  Str Finish");
    EXPECT_EQ(s.ColourAt(1, 15), 10);
    EXPECT_EQ(s.RowText(16), Placed({}));
    // Rows 17 to 24 hold places 1 to 8. The post starts at column 43 whatever the length of the
    // jockey's name, and each call takes five columns: the position, a margin of three and a
    // blank.
    EXPECT_EQ(s.RowText(17), Placed({{1, "HORSE 3"},
                                     {17, "1:37.3  Barth  113   4.5"},
                                     {43, "3  6-1  1-2  1-3  1-4  1-5  1-6  1-7  "}}));
    EXPECT_EQ(s.RowText(18), Placed({{1, "HORSE 5"},
                                     {17, "1:37.5  Saez  115  10.0"},
                                     {43, "5  2-1  2-2  2-3  2-4  2-5  2-6  2-7  "}}));
    EXPECT_EQ(s.TextAt(43, 19, 23), "1  3-1  3-2  3-1\xAB 3-4  ");
    // Disqualified at the inquiry: fourth, with "inq" at the finish.
    EXPECT_EQ(s.RowText(20), Placed({{1, "HORSE 8"},
                                     {17, "1:37.8  Caste  118  10.0"},
                                     {43, "8  4-1  4-2  4-3  4-4  4-5  4-6  4inq "}}));
    EXPECT_EQ(s.RowText(23), Placed({{1, "Thunderous Gale"},
                                     {17, "1:37.6  Prat  116  99.9"},
                                     {43, "6  7-1  7-2  7-3  7-4  7-5  7-6  7-7  "}}));
    // Three columns for the post and seven calls of five make 38, which ends the row at column 80.
    EXPECT_EQ(s.TextAt(43, 24, 38), "7  8-1  8-2  8-3  8-4  8-5  8-6  8    ");
    EXPECT_EQ(s.ColourAt(1, 17), 14);
    EXPECT_EQ(s.ColourAt(17, 17), 14);
    // The post number alone takes the horse's colour; the calls after it are back in 14.
    EXPECT_EQ(s.ColourAt(43, 17), 10);  // horse 3's colour
    EXPECT_EQ(s.ColourAt(43, 23), 13);  // horse 6's
    EXPECT_EQ(s.ColourAt(46, 17), 14);
    EXPECT_EQ(s.RowText(25), Placed({{29, "Press <ANY> To Continue"}}));
    EXPECT_EQ(s.ColourAt(29, 25), 11);
  };
  s.Keys("x");
  ShowRacingChart(gs, gs, gs, gs);
  // One key leaves the chart, and the count also proves that the checks in the hook ran.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(s.textColour(), 14);
}

// A real long shot past 99-1 keeps the chart's columns: its odds read as
// whole odds in the four columns the tenths take, and the post and calls
// stand where they always do.
TEST(ShowRacingChart, ARealLongShotPastNinetyNineToOneKeepsItsColumns) {
  testing::ScreenTest t;
  GameState gs = ChartState('Y');
  gs.track = Track::Real;
  // Replaces the 99.9, which filled the four columns; 150 needs a blank before it to keep the post
  // at column 43.
  gs.oddsValue[6] = 150;
  auto& s = t.screen;
  s.onKeyRead = [&] {
    EXPECT_EQ(s.RowText(23), Placed({{1, "Thunderous Gale"},
                                     {17, "1:37.6  Prat  116   150"},
                                     {43, "6  7-1  7-2  7-3  7-4  7-5  7-6  7-7  "}}));
  };
  s.Keys("x");
  ShowRacingChart(gs, gs, gs, gs);
}

TEST(ShowRacingChart, MonochromeKeepsTheColourSetAlways) {
  testing::ScreenTest t;
  GameState gs = ChartState('N');
  // The colour to be kept: with the colour monitor off, the chart may not switch to the 10, 11, 12
  // or 13 used above.
  SetTextColor(14);
  auto& s = t.screen;
  s.onKeyRead = [&] {
    for (int row = 13; row <= SCREEN_ROWS; ++row) {
      for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        if (s.CellAt(column, row).ch == ' ') continue;
        EXPECT_EQ(s.ColourAt(column, row), 14) << column << "," << row;
      }
    }
  };
  s.Keys(" ");
  ShowRacingChart(gs, gs, gs, gs);
}

TEST(PrintResults, AnyOtherAnswerAsksAgainAndCCancels) {
  testing::ScreenTest t;
  GameState gs = ChartState();
  auto& s = t.screen;
  int asked = 0;
  s.onKeyRead = [&] {
    // The question is 58 characters long from column 3, so the cursor is at 61 only before an
    // answer's first key.
    if (s.WhereX() == 61 && s.WhereY() == 3) ++asked;  // the first key of an answer
    EXPECT_EQ(s.TextAt(3, 3, 58), "Number of Race Result Copies... 1 or 2 or <C> to Cancel : ");
    // The printer prompt goes on row 6, so a refused answer must not bring it up.
    EXPECT_EQ(s.RowText(6), Placed({}));
  };
  // Six answers are refused, an empty one and a 2 after a blank among them; the seventh cancels,
  // which makes seven askings.
  for (const char* answer : {"3", "0", "x", "", "-1", " 2", "cancel"})
    s.Line(answer);
  gs.screen.key = 'P';
  PrintResults(gs);
  EXPECT_EQ(asked, 7);
  EXPECT_TRUE(s.printed().empty());
  EXPECT_EQ(gs.screen.key, ' ');
  // Back with the program and the odds line, the lower screen clear.
  EXPECT_EQ(s.TextAt(36, 1, 7), "PROGRAM");
  // Code page 437 has the upper left corner of a frame at DA.
  EXPECT_EQ(s.CellAt(1, 9).ch, 0xDA);
  EXPECT_EQ(s.RowText(3), Placed({{1,
                                   "Post       Horses Name       Probable Odds       Record  "
                                   "Races = W P S"}}));
  EXPECT_EQ(s.RowText(13), Placed({}));
}

// Once the last page is out the screen says where the pages went, by the
// printer file's full path; a cancelled print says nothing.
TEST(PrintResults, AfterTheLastPageTheScreenSaysWhereThePagesWent) {
  testing::ScreenTest t;
  testing::TempDataFolder folder;
  GameState gs = ChartState();
  auto& s = t.screen;
  std::vector<std::string> shown;
  bool lastPageOut = false;
  s.onDelay = [&](int ms) {
    if (ms != 2000) return;  // the odds line's own waits come after
    // Taken during the wait: the message must stand on row 12 when the form feed of the last page
    // is already out.
    shown.push_back(s.RowText(12));
    lastPageOut = !s.printed().empty() && s.printed().back() == "\f";
  };
  s.Line("1").Line("");
  PrintResults(gs);
  EXPECT_EQ(shown,
            (std::vector<std::string>{Placed({{3, "Printed to " + PrinterFilePath().string()}})}));
  EXPECT_TRUE(lastPageOut);

  shown.clear();
  s.Line("c");
  PrintResults(gs);
  EXPECT_TRUE(shown.empty());
}

// Escape at the copies or at the printer prints nothing and puts the
// program back; Backspace on the empty copies asks them again, at the
// printer it goes back to the copies.
TEST(PrintResults, EscapeLeavesAndBackspaceGoesBackToTheCopies) {
  // The keys are raw, with \r for Enter. In the last case the 1 given first is dropped, so two
  // pages come out and not three.
  const testing::PrintKeysCase cases[] = {
      {"Escape at the copies", "\x1b", 0},
      {"Escape in the middle of the copies", "2\x1b", 0},
      {"Escape at the printer", "2\r\x1b", 0},
      {"Backspace on the empty copies", "\b1\r\r", 1},
      {"Backspace at the printer, then 2 copies", "1\r\b2\r\r", 2},
  };
  for (const testing::PrintKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    testing::TempDataFolder folder;
    GameState gs = ChartState();
    EXPECT_EQ(testing::PagesPrintedBy(
                  t.screen, [&] { PrintResults(gs); }, c.keys),
              c.pages);
    EXPECT_EQ(t.screen.TextAt(36, 1, 7), "PROGRAM");
  }
}

TEST(PrintResults, TwoCopiesAreTwoIdenticalPagesEachEndedByAFormFeed) {
  testing::ScreenTest t;
  GameState gs = ChartState();
  // A $5 ticket pays 5 + 5 x (1050 - pool) / pool. The usual 50 gives $105.00; 1000 would give
  // $5.25, which the floor raises to $5.50.
  gs.exactaPool[ExactaIndex(1, 2)] = 0.01;  // at the cap: $999.50
  gs.exactaPool[ExactaIndex(2, 1)] = 1000;  // at the floor: $5.50
  gs.exactaPool[ExactaIndex(8, 7)] = 5000;  // at the floor
  gs.exactaPool[ExactaIndex(7, 8)] = 20;    // 51.5 to one: $262.50
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    // 100.5 prints as 101 and 200.5 as 201: halves go up, not to the even number.
    gs.winPool[h] = 100 * h + 0.5;
    gs.careerStarts[h] = static_cast<std::int16_t>(h == 6 ? 0 : 10 * h);
    gs.careerWins[h] = static_cast<std::int16_t>(h == 6 ? 0 : h);
  }
  gs.placePool[8] = 12345.4;
  // The printed total is this net pool, 2880, and not the sum of the horses' columns, 3604.
  gs.winPoolNet = 2880.4;
  auto& s = t.screen;
  std::vector<std::string> prompts;
  s.onKeyRead = [&] { prompts.push_back(s.TextAt(3, 6, 30) + "|" + s.TextAt(3, 10, 8)); };
  s.Line("2").Line("");
  PrintResults(gs);
  EXPECT_EQ(prompts.back(), "Prepare Printer and Hit RETURN|        ");

  const auto pages = PrintedPages(s.printed());
  // Two form feeds split the output in three; the empty third part proves that the second page is
  // ended and nothing follows it.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(pages[2].empty());
  EXPECT_EQ(pages[0], pages[1]);
  // Each exacta column leaves out its own horse, so 1 With begins at 2 and the others at 1. On
  // paper the post follows the odds, so a short jockey name moves the rest of its line left, where
  // the screen keeps column 43.
  const std::vector<std::string> expected = {
      "   DAY 7                           PROGRAM         CLASS C         RACE 3",
      "",
      "Post       Horses Name       Probable Odds       Record  Races = W P S",
      "",
      "1  HORSE 1           1-1  10 = 1 0 0     5  HORSE 5           5-1  50 = 5 0 0",
      "2  HORSE 2           2-1  20 = 2 0 0     6  Thunderous Gale  99-1  0 = 0 0 0",
      "3  HORSE 3           3-1  30 = 3 0 0     7  HORSE 7           7-1  70 = 7 0 0",
      "4  HORSE 4           4-1  40 = 4 0 0     8  HORSE 8           8-1  80 = 8 0 0",
      "",
      "TRACK IS FAST                      TOTE BOARD",
      "",
      "POOL    TOTAL      1      2      3      4      5      6      7      8      ",
      "ODDS              1-1    2-1    3-1    4-1    5-1   99-1    7-1    8-1   ",
      "WIN      2880     101    201    301    401    501    601    701    801  ",
      "PLACE     800     500    500    300    500    100    500    500  12345  ",
      "SHOW      900     300    500    100    500    200    500    500    500  ",
      "EXACTA   1050",
      "",
      "Probable $5.00 Exacta Payoffs",
      "",
      "1 With    2 With    3 With    4 With    5 With    6 With    7 With    8 With    ",
      "2 999.50  1   5.50  1 105.00  1 105.00  1 105.00  1 105.00  1 105.00  1 105.00",
      "3 105.00  3 105.00  2 105.00  2 105.00  2 105.00  2 105.00  2 105.00  2 105.00",
      "4 105.00  4 105.00  4 105.00  3 105.00  3 105.00  3 105.00  3 105.00  3 105.00",
      "5 105.00  5 105.00  5  52.50  5 105.00  4 105.00  4 105.00  4 105.00  4 105.00",
      "6 105.00  6 105.00  6 105.00  6 105.00  6 105.00  5 105.00  5 105.00  5 105.00",
      "7 105.00  7 105.00  7 105.00  7 105.00  7 105.00  7 105.00  6 105.00  6 105.00",
      "8 105.00  8 105.00  8 105.00  8 105.00  8 105.00  8 105.00  8 262.50  7   5.50",
      "",
      "THE RACE IS OFFICIAL...                 ORDER OF FINISH  3 5 1 8 2 4 6 7 ",
      "",
      "WIN     3  $ 11.00  $  3.40  $  4.00   HORSE 3 is the winner by 2 1/2",
      "PLACE   5           $  6.00  $  3.00   HORSE 5 is second by a neck",
      "SHOW    1                    $  2.60   HORSE 1 is third by a head",
      "EXACTA  3  &  5     $ 52.50           HORSE 8 is fourth",
      "",
      "Winning Time:  46.2  1:10.4  1:36.8",
      "",
      "RACING CHART",
      "",
      "Order Of Finish  Time  Jockey  Lbs  Odds PP Start 1/4  1/2  Far  3/4  Str  Fin",
      "",
      "HORSE 3          1:37.3  Barth 113  4.5  3  6-1  1-2  1-3  1-4  1-5  1-6  1-7  ",
      "HORSE 5          1:37.5  Saez 115 10.0  5  2-1  2-2  2-3  2-4  2-5  2-6  2-7  ",
      "HORSE 1          1:37.1  Velaz 111 10.0  1  3-1  3-2  3-1\xAB 3-4  3-5  3-6  3-7  ",
      "HORSE 8          1:37.8  Caste 118 10.0  8  4-1  4-2  4-3  4-4  4-5  4-6  4inq ",
      "HORSE 2          1:37.2  Ortiz 112 10.0  2  5-1  5-2  5-3  5-4  5-5  5-6  5-7  ",
      "HORSE 4          1:37.4  Rosar 114 10.0  4  6-1  6-2  6-3  6-4  6-5  6-6  6-7  ",
      "Thunderous Gale  1:37.6  Prat 116 99.9  6  7-1  7-2  7-3  7-4  7-5  7-6  7-7  ",
      "HORSE 7          1:37.7  Lezca 117 10.0  7  8-1  8-2  8-3  8-4  8-5  8-6  8    ",
  };
  // Stops on a different count, as the loop uses one index for both lists.
  ASSERT_EQ(pages[0].size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(pages[0][i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(gs.screen.key, ' ');
}

}  // namespace
}  // namespace torvale

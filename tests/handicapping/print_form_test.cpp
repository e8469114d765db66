// The printed racing form: the copies question and the page each copy
// prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "handicapping/handicapping.h"
#include "shell/console.h"
#include "shell/data_folder.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Placed;

using PrintForm = testing::FormScreenTest;

// Runs PrintRacingForm on scripted input and reads back both the screen and what went to the
// printer. A run asks for the number of copies, waits for RETURN, prints the card once per copy
// with a form feed after each, and then shows for two seconds where the pages went. Cancelling at
// the first question skips all the rest. The fixture gives each test its own card, screen and data
// folder.
TEST_F(PrintForm, OtherKeysAskAgainAndCCancelsWithoutPrinting) {
  int asked = 0;
  s.onKeyRead = [&] {
    EXPECT_EQ(s.RowText(3),
              Placed({{3, "Number of Racing Form Copies... 1 to 4 or <C> to Cancel : "}}));
    EXPECT_EQ(s.RowText(6), Placed({}));  // the question alone on the screen
    ++asked;
  };
  // Seven keys, seven questions: 0 and 5 lie just outside the range 1 to 4, the blank, 9, Z and
  // the minus are refused too, and the small c cancels like a capital one.
  s.Keys("05 9Z-c");
  // Start from another key, so that the blank found afterwards must have been set by the call.
  gs.screen.key = 'P';
  PrintRacingForm(gs);
  EXPECT_EQ(asked, 7);
  EXPECT_TRUE(s.printed().empty());
  EXPECT_EQ(gs.screen.key, ' ');
  EXPECT_EQ(s.keysLeft(), 0u);
}

// Once the last page is out the screen says where the pages went; a
// cancelled print says nothing.
TEST_F(PrintForm, AfterTheLastPageTheScreenSaysWhereThePagesWent) {
  std::vector<std::string> shown;
  bool lastPageOut = false;
  s.onDelay = [&](int ms) {
    // "Printed to " is 11 characters from column 3, so the path begins at column 14, where it is
    // read below.
    shown.push_back(std::to_string(ms) + "|" + s.TextAt(3, 12, 11));
    // Sampled during the delay itself: the final form feed must already be out when the message is
    // on the screen.
    lastPageOut = !s.printed().empty() && s.printed().back() == "\f";
  };
  s.Keys("2").Line("");
  PrintRacingForm(gs);
  // Two copies, yet one message: the delay belongs to the whole print and not to each page.
  EXPECT_EQ(shown, (std::vector<std::string>{"2000|Printed to "}));
  EXPECT_TRUE(lastPageOut);
  EXPECT_EQ(s.TextAt(14, 12, static_cast<int>(PrinterFilePath().string().size())),
            PrinterFilePath().string());

  shown.clear();
  s.Keys("C");
  PrintRacingForm(gs);
  EXPECT_TRUE(shown.empty());
}

// Escape at the copies or at the printer prints nothing; Backspace at the
// printer asks the copies again. The bottom line says so all along.
TEST_F(PrintForm, EscapeLeavesAndBackspaceAtThePrinterAsksTheCopiesAgain) {
  const testing::PrintKeysCase cases[] = {
      {"Escape at the copies", "\x1b", 0},
      {"Escape at the printer", "2\x1b", 0},
      {"Backspace at the printer, then 1 copy", "3\b1\r", 1},
      {"Backspace at the printer, then C", "3\bC", 0},
  };
  for (const testing::PrintKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing::PagesPrintedBy(
                  s, [&] { PrintRacingForm(gs); }, c.keys),
              c.pages);
  }
}

TEST_F(PrintForm, EachCopyIsTheWholeCardAndTheTopTenJockeys) {
  std::vector<std::string> prompts;
  s.onKeyRead = [&] { prompts.push_back(s.TextAt(3, 6, 30) + "|" + s.TextAt(3, 10, 8)); };
  s.Keys("3").Line("");
  PrintRacingForm(gs);
  // At the last read, the one for RETURN, row 10 is still blank; "Printing" appears there only
  // after the answer.
  EXPECT_EQ(prompts.back(), "Prepare Printer and Hit RETURN|        ");
  EXPECT_EQ(s.TextAt(3, 10, 8), "Printing");
  EXPECT_EQ(gs.screen.key, ' ');

  const auto pages = testing::PrintedPages(s.printed());
  ASSERT_EQ(pages.size(), 4u);    // three copies, each ended by a form feed
  EXPECT_TRUE(pages[3].empty());  // nothing after the last form feed
  EXPECT_EQ(pages[0], pages[1]);
  EXPECT_EQ(pages[0], pages[2]);
  const std::vector<std::string>& p = pages[0];
  ASSERT_EQ(p.size(), 5u + 8 * 5 + 4 + 10);
  EXPECT_EQ(p[0], "   DAY 12                           RACING FORM        CLASS C      RACE 5");
  EXPECT_EQ(p[1], "");
  EXPECT_EQ(p[2],
            " Post   Horses Name   Weight   Jockey   Prob Odds   [Races = Wins Places Shows]");
  EXPECT_EQ(p[3],
            "LastRace  Time  Jockey  Lbs  Odds  CL  PP  Start 1/4 1/2 Far 3/4  Finish  Rating");
  EXPECT_EQ(p[4], "");
  const std::vector<std::string> horse1(p.begin() + 5, p.begin() + 10);
  EXPECT_EQ(horse1,
            (std::vector<std::string>{
                "", "1 Thunderous Gale     111     Bartholomews     99-1     112 = 31 22 19",
                " 11-4 46.2 1:10.4 1:23.0 Ortiz 117 ^2.5  B 4 1-1  2-2  3-3  4-4  5-5  1-1\xAB 87",
                " 11-3 46.2 1:10.4 1:23.0 Ortiz 117 ^2.5  B 10 1-1  2-2  3-3  4-4  5-5  12-1\xAB 9",
                " 11-2 46.2 1:10.4 1:23.0 Ortiz 117 ^2.5  B 2 1-1  2-2  3-3  4-4  5-5  3-1\xAB "
                "100"}));
  // Never raced: three empty lines keep the horse at its height.
  const std::vector<std::string> horse2(p.begin() + 10, p.begin() + 15);
  EXPECT_EQ(horse2, (std::vector<std::string>{
                        "", "2 Ivory Lad           112     Jockey 2          2-1     0 = 0 0 0", "",
                        "", ""}));
  EXPECT_EQ(p[16], "3 Best Bet            113     Jockey 3          3-1     3 = 1 0 0");
  EXPECT_EQ(p[17].substr(0, 6), " 11-4 ");
  EXPECT_EQ(p[18], "");
  EXPECT_EQ(p[19], "");

  const std::vector<std::string> jockeys(p.begin() + 45, p.end());
  EXPECT_EQ(jockeys,
            (std::vector<std::string>{
                "", "", "Top 10 Jockey Standings", "", "Castellanoss  4 = 3 0 0   0.75     ",
                "Rider 07      10 = 1 1 2   0.40     ", "Rider 03      10 = 2 1 1   0.40     ",
                "Rider 02      100 = 0 0 1   0.01     ", "Rider 24      0 = 9 0 0   0.00     ",
                "Rider 23      0 = 0 0 0   0.00     ", "Rider 22      0 = 0 0 0   0.00     ",
                "Rider 21      0 = 0 0 0   0.00     ", "Rider 19      0 = 0 0 0   0.00     ",
                "Rider 18      0 = 0 0 0   0.00     "}));
}

// Races print from r = 3, the newest, down to r = 1. Clearing r = 2 leaves r = 1 filled, but the
// horse's record stops at the gap and its last two lines are empty.
TEST_F(PrintForm, AnEmptyRaceEndsTheHorsesRecordOnPaper) {
  // A damaged record with a gap: the older race after it is not printed.
  testing::SetPastRace(gs, 2, 1, 0, 0, 0);
  s.Keys("1").Line("");
  PrintRacingForm(gs);
  const auto pages = testing::PrintedPages(s.printed());
  // One copy gives two pieces, the page and the empty rest after its form feed.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0][7].substr(0, 6), " 11-4 ");
  EXPECT_EQ(pages[0][8], "");
  EXPECT_EQ(pages[0][9], "");
}

}  // namespace
}  // namespace torvale

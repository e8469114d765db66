// Jockey standings: the order by in-the-money ratio and the screen that
// shows the top ten over the consensus picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "handicapping/handicapping.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Placed;

// Checks the jockeys' order from the ratio up to the finished screen. InTheMoneyRatio divides
// wins, places and shows by mounts, as in (3 + 4 + 2) / 20 = 0.45, and gives 0 when mounts are
// zero or negative. ReadJockeyStandings reads the jockey file and sorts by that ratio, and
// ShowJockeyStandings prints the first ten above the consensus picks. The file tests need a
// TempDataFolder first, then the data set, then WriteJockeys, which puts its riders into that set.
TEST(InTheMoneyRatio, CountsOverMountsOrZeroWithoutMounts) {
  EXPECT_DOUBLE_EQ(InTheMoneyRatio(20, 3, 4, 2), 0.45);
  EXPECT_DOUBLE_EQ(InTheMoneyRatio(1, 1, 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(InTheMoneyRatio(0, 5, 1, 1), 0.0);
  EXPECT_DOUBLE_EQ(InTheMoneyRatio(-2, 5, 1, 1), 0.0);
}

TEST(ReadJockeyStandings, BestRatioFirstAndEqualRatiosHigherRecordFirst) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet();
  testing::WriteJockeys();
  const auto standings = ReadJockeyStandings();
  std::vector<std::string> names;
  // Standings count from 1, and names are cut to 12 characters with their padding blanks kept, as
  // the expected list shows.
  for (int n = 1; n <= JOCKEY_COUNT; ++n)
    names.push_back(standings[n].name.substr(0, 12));
  // No mounts at all (24) and a damaged negative count (5) both stand with
  // the riders at 0.00, below the one at 0.01.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "Castellanoss", "Rider 07    ", "Rider 03    ", "Rider 02    ", "Rider 24    ",
                "Rider 23    ", "Rider 22    ", "Rider 21    ", "Rider 19    ", "Rider 18    ",
                "Rider 17    ", "Rider 16    ", "Rider 15    ", "Rider 14    ", "Rider 13    ",
                "Rider 12    ", "Rider 11    ", "Rider 10    ", "Rider 09    ", "Rider 08    ",
                "Rider 06    ", "Rider 05    ", "Rider 04    ", "Rider 01    "}));
  EXPECT_EQ(standings[1].mounts, 4);
  EXPECT_EQ(standings[1].wins, 3);
  // Fifth is Rider 24, whose 9 wins without a mount must give 0 and not a division by zero.
  EXPECT_DOUBLE_EQ(standings[5].ratio, 0.0);
}

TEST(ShowJockeyStandings, TopTenOverTheConsensus) {
  testing::ScreenTest t;
  testing::TempDataFolder folder;
  testing::WriteTestDataSet();
  testing::WriteJockeys();
  GameState gs = testing::FormCard('Y');
  auto& s = t.screen;
  int reads = 0;
  // The checks run inside the hook, while the screen waits for its key; the count of reads below
  // proves that they ran at all.
  s.onKeyRead = [&] {
    ++reads;
    EXPECT_EQ(s.RowText(1), Placed({{29, "Top Ten Jockey Standings"}}));
    EXPECT_EQ(s.ColourAt(29, 1), 11);
    EXPECT_EQ(s.RowText(3),
              Placed({{5, "Name           Races    Win Place Show   In The Money %"}}));
    EXPECT_EQ(s.ColourAt(5, 3), 12);
    EXPECT_EQ(s.RowText(4), Placed({}));
    EXPECT_EQ(s.RowText(5), Placed({{5, "Castellanoss   4  =  3 0 0   0.75"}}));
    EXPECT_EQ(s.ColourAt(5, 5), 10);
    // Columns 5 to 19 hold the name and its padding in colour 10; the figures from column 20 on
    // are in colour 14, up to the ratio's last digit at column 37.
    EXPECT_EQ(s.ColourAt(19, 5), 10);
    EXPECT_EQ(s.ColourAt(20, 5), 14);
    EXPECT_EQ(s.ColourAt(37, 5), 14);
    EXPECT_EQ(s.RowText(6), Placed({{5, "Rider 07       10  =  1 1 2   0.40"}}));
    EXPECT_EQ(s.RowText(7), Placed({{5, "Rider 03       10  =  2 1 1   0.40"}}));
    // The mounts are not padded to a fixed width, so 100 pushes the rest of its line two columns
    // further right than a single digit does.
    EXPECT_EQ(s.RowText(8), Placed({{5, "Rider 02       100  =  0 0 1   0.01"}}));
    EXPECT_EQ(s.RowText(9), Placed({{5, "Rider 24       0  =  9 0 0   0.00"}}));
    // Row 14 is the tenth jockey, as place n stands on row n + 4, and row 15 must stay blank
    // although 24 riders are on file.
    EXPECT_EQ(s.RowText(14), Placed({{5, "Rider 18       0  =  0 0 0   0.00"}}));
    EXPECT_EQ(s.RowText(15), Placed({}));

    EXPECT_EQ(s.RowText(17), Placed({{36, "CONSENUS"}}));
    EXPECT_EQ(s.ColourAt(36, 17), 11);
    EXPECT_EQ(s.RowText(19),
              Placed({{3, "Dependable Kolt  Never Miss Brun  Reliable Tib      Consenus"}}));
    EXPECT_EQ(s.ColourAt(3, 19), 12);
    EXPECT_EQ(s.ColourAt(3, 21), 10);
    EXPECT_EQ(s.RowText(25), Placed({{29, "Press <ANY> To Continue"}}));
    EXPECT_EQ(s.ColourAt(29, 25), 11);
  };
  s.Keys(" ");
  ShowJockeyStandings(gs, gs, gs, gs);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(s.textColour(), 14);
  // The consensus was not computed beforehand here, so showing the standings has to do it and
  // leave the flag set.
  EXPECT_EQ(gs.consensusDone, 1);
}

}  // namespace
}  // namespace torvale

// Career data: the walk round the career ring, the averages, and the
// horse-to-horse keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_files.h"
#include "form_fixture.h"
#include "handicapping/handicapping.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Placed;

using CareerScreen = testing::FormScreenTest;

// With 20 as the next slot, slot 19 is the newest entry and slot 20 the oldest. The ring holds 50
// entries and the screen shows 49: nine full rows of five from row 9 to row 17, then four in row
// 18.
TEST_F(CareerScreen, FullRingShowsFortyNineRacesMostRecentFirst) {
  WriteHorseCareer(gs.horseRecordNo[1], testing::FullCareerRing(20));
  int reads = 0;
  s.onKeyRead = [&] {
    // Only the first page is checked here. The count is compared with 1 after the call, so a hook
    // that never ran cannot let the test pass with nothing checked.
    if (++reads > 1) return;
    EXPECT_EQ(s.RowText(1), Placed({{1,
                                     "   DAY 12      POST 1             CAREER DATA        CLASS "
                                     "C          RACE 5"}}));
    EXPECT_EQ(s.ColourAt(4, 1), 11);
    EXPECT_EQ(s.TextAt(1, 3, 5), " Post");
    EXPECT_EQ(s.ColourAt(2, 3), 10);
    EXPECT_EQ(s.RowText(5), Placed({{2, "1"},
                                    {5, "Thunderous Gale     111     Bartholomews"},
                                    {46, "99-1"},
                                    {58, "112 = 31 22 19"}}));
    EXPECT_EQ(s.ColourAt(2, 5), 5);
    EXPECT_EQ(s.ColourAt(58, 5), 11);
    EXPECT_EQ(s.RowText(7),
              Placed({{1, "  Last Race   Position / Lenghts Behind Leader   Speed Rating"}}));
    EXPECT_EQ(s.ColourAt(3, 7), 10);

    // Slot 19 is the most recent, then back round the ring to slot 21;
    // slot 20, the oldest, is never shown.
    EXPECT_EQ(s.RowText(9), Placed({{1, " 19-1 B 3-2  59"},
                                    {17, " 18-1 B 2-2  58"},
                                    {33, " 17-1 B 1-2  57"},
                                    {49, " 16-1 B 8-2  56"},
                                    {65, " 15-1 B 7-2  55"}}));
    // Row 12 holds the 16th to 20th races shown, slots 4, 3, 2, 1 and 50, so the step from slot 1
    // back to slot 50 falls inside this row.
    EXPECT_EQ(s.TextAt(33, 12, 15), "  2-1 B 2-2  42");
    EXPECT_EQ(s.TextAt(49, 12, 15), "  1-1 B 1-2  41");
    EXPECT_EQ(s.TextAt(65, 12, 15), " 50-1 B 2-2  90");
    EXPECT_EQ(s.RowText(18), Placed({{1, " 24-1 B 8-2  64"},
                                     {17, " 23-1 B 7-2  63"},
                                     {33, " 22-1 B 6-2  62"},
                                     {49, " 21-1 B 5-2  61"}}));
    EXPECT_EQ(s.ColourAt(1, 9), 14);
    // Slot 20 has a label like the others, so its absence from the whole screen proves that the
    // walk stops before it comes round to the next slot.
    EXPECT_EQ(s.ScreenText().find(" 20-1"), std::string::npos);
    EXPECT_EQ(s.RowText(19), Placed({}));

    // 215 places and 3215 rating points over 49 races.
    EXPECT_EQ(s.RowText(23), Placed({{2,
                                      "Average Finish =  4.39    Average Speed Rating = 65.61    "
                                      "Average Class =  B"}}));
    EXPECT_EQ(s.ColourAt(2, 23), 11);
    EXPECT_EQ(s.RowText(25), Placed({{20, "<ANY> Page  <B> Back  <X> Exit To Form"}}));
    EXPECT_EQ(s.CellAt(80, 25).bg, 1);
    EXPECT_EQ(s.WhereX(), 55);
  };
  s.Keys("X");
  ShowCareerData(gs);
  EXPECT_EQ(reads, 1);
  // X was pressed on horse 1, so horse 2 was never shown. Its next slot is 1, in keeping with the
  // blank career that the fixture wrote for it.
  EXPECT_EQ(gs.careerNextSlot[1], 20);
  EXPECT_EQ(gs.careerNextSlot[2], 1);
}

// The slot before slot 1 is slot 50, not slot 0. Slot 1 is now the oldest entry, the one left out,
// and the 49th race shown is slot 2, in the fourth column of row 18.
TEST_F(CareerScreen, RingThatHasJustWrappedStartsFromSlotFifty) {
  WriteHorseCareer(gs.horseRecordNo[1], testing::FullCareerRing(1));
  s.onKeyRead = [&] {
    EXPECT_EQ(s.TextAt(1, 9, 15), " 50-1 B 2-2  90");
    EXPECT_EQ(s.TextAt(49, 18, 15), "  2-1 B 2-2  42");
    EXPECT_EQ(s.ScreenText().find("  1-1 B"), std::string::npos);
  };
  s.Keys("X");
  ShowCareerData(gs);
}

// The fixture has already written a blank career for each horse, so nothing is set up here. With
// no races to divide by, both averages must come out as 0.00 and the class letter as a blank.
TEST_F(CareerScreen, EmptyRingShowsNoRaceAndZeroAverages) {
  s.onKeyRead = [&] {
    for (int row = 8; row <= 22; ++row)
      EXPECT_EQ(s.RowText(row), Placed({})) << "row " << row;
    EXPECT_EQ(s.RowText(23), Placed({{2,
                                      "Average Finish =  0.00    Average Speed Rating =  0.00    "
                                      "Average Class =   "}}));
  };
  s.Keys("X");
  ShowCareerData(gs);
}

// A ring of the given entries, the first the most recent.
HorseCareerRecord Ring(const std::vector<CareerEntry>& recentFirst) {
  HorseCareerRecord r;
  // Slots are filled downwards from the one before the next slot. Three races give next slot 4,
  // with the first race of the list in slot 3 and the last in slot 1. The list must be shorter
  // than the ring, or the next slot would fall outside it.
  r.nextSlot = static_cast<std::int16_t>(recentFirst.size() + 1);
  int slot = static_cast<int>(recentFirst.size());
  for (const CareerEntry& e : recentFirst)
    r.entries[slot--] = e;
  return r;
}

// The label and the lengths are fixed, because the averages test that uses these entries reads
// only row 23.
CareerEntry Race(char classLetter, int position, int rating) {
  CareerEntry e;
  e.raceLabel = "  3-4";
  e.classLetter = classLetter;
  e.position = static_cast<std::int16_t>(position);
  e.lengths = "-hd";
  e.rating = static_cast<std::int16_t>(rating);
  return e;
}

// Class letters average as numbers, A as 1 up to E as 5, and an exact half goes to the earlier
// letter. A and B give 1.5 and show A; A, B and B give 5 / 3 = 1.67 and show B.
TEST_F(CareerScreen, AveragesOfTheShownRaces) {
  struct Case {
    const char* what;
    std::vector<CareerEntry> races;
    const char* finish;  // as shown, 5 columns
    const char* rating;
    const char* classLetter;
  };
  // In the unrated case only the C race has a rating, so finish and rating are its own 4 and 80,
  // while the class is (1 + 3 + 5) / 3 = 3, a C. In the empty slot case the E race has position 0
  // and drops out of all three figures.
  const std::vector<Case> cases = {
      {"class 1.5 is still A", {Race('A', 1, 80), Race('B', 3, 70)}, " 2.00", "75.00", "A"},
      {"just above 1.5 is B",
       {Race('A', 1, 80), Race('B', 3, 70), Race('B', 2, 60)},
       " 2.00",
       "70.00",
       "B"},
      {"4.5 is D", {Race('E', 1, 50), Race('D', 1, 50)}, " 1.00", "50.00", "D"},
      {"all E", {Race('E', 8, 10)}, " 8.00", "10.00", "E"},
      // Unrated races count for the class, not for finish or rating.
      {"unrated races",
       {Race('A', 2, 0), Race('C', 4, 80), Race('E', 7, 0)},
       " 4.00",
       "80.00",
       "C"},
      {"only unrated races", {Race('B', 5, 0)}, " 0.00", " 0.00", "B"},
      {"no class points", {Race(' ', 6, 30)}, " 6.00", "30.00", " "},
      // A slot whose position is 0 holds no race, whatever else is in it.
      {"empty slot between",
       {Race('A', 1, 90), Race('E', 0, 10), Race('A', 3, 30)},
       " 2.00",
       "60.00",
       "A"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same horse's record on disk, and ShowCareerData has to read it
    // afresh for the new averages to appear.
    WriteHorseCareer(gs.horseRecordNo[1], Ring(c.races));
    std::string row;
    s.onKeyRead = [&] { row = s.RowText(23); };
    s.Keys("X");
    ShowCareerData(gs);
    EXPECT_EQ(row, Placed({{2, std::string("Average Finish = ") + c.finish +
                                   "    Average Speed Rating = " + c.rating +
                                   "    Average Class =  " + c.classLetter}}))
        << c.what;
  }
}

TEST_F(CareerScreen, BackFromHorseOneIsHorseEightAndOnFromEightIsOne) {
  std::vector<std::string> posts;
  // Takes the post from the heading and the number from the horse's own line, so a page whose two
  // parts disagree is caught.
  s.onKeyRead = [&] { posts.push_back(s.TextAt(16, 1, 6) + "|" + s.TextAt(2, 5, 1)); };
  // The six reads show horses 1, 8, 1, 2, 1 and 8. B goes back in either case, and the blank and
  // the 7 both count as any other key and go on.
  s.Keys("B").Keys(" ").Keys("7").Keys("b").Keys("B").Keys("X");
  ShowCareerData(gs);
  EXPECT_EQ(posts, (std::vector<std::string>{"POST 1|1", "POST 8|8", "POST 1|1", "POST 2|2",
                                             "POST 1|1", "POST 8|8"}));
}

}  // namespace
}  // namespace torvale

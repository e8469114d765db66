// The race call: phrases, margins, close finishes, the horses on the move,
// the race-time line and the call panel as the screen shows them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "race/race.h"
#include "race/race_fixture.h"
#include "race/race_internal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Headless;
using testing::MakePlainCard;
using testing::RaceAt;
using testing::RankAndShow;
using testing::ScreenTest;

// The panel line of position k as it should read from column 3.
std::string PanelLine(const GameState& gs, int k, std::string_view phrase) {
  // Reads the horse from finishOrder, so the call must have ranked the field first. The phrase
  // brings its own leading blank: horse 3 with " second" gives "# 3  ", the trimmed name, then "
  // second".
  const int h = gs.finishOrder[k];
  return "# " + std::to_string(h) + "  " + gs.horseNameTrim[h].str() + std::string(phrase);
}

// Position k stands on screen row 17 + k, so the eight lines fill rows 18 to 25, while phrases
// counts from 0.
void ExpectPanelLines(const VirtualConsole& screen, const GameState& gs,
                      const std::array<std::string_view, FIELD_SIZE>& phrases) {
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const std::string line = PanelLine(gs, k, phrases[k - 1]);
    // Reads one column more than the line and wants a blank there, so a phrase that runs on, or a
    // letter left over from an earlier line, fails too.
    EXPECT_EQ(screen.TextAt(3, 17 + k, static_cast<int>(line.size()) + 1), line + " ")
        << "position " << k;
  }
}

// The tests share one screen, card and race. RunStartCall has to run before anything is read from
// them, as it deals the card, ranks the field and draws the panel.
class CallPanel : public ::testing::Test {
 protected:
  // Horse 3 leads horse 1 by a length; 5 and 4 are level (5 ahead on its
  // number); 8 is far back.
  void RunStartCall(char colorMonitor) {
    gs = MakePlainCard(colorMonitor);
    // Set before the call because the panel writes its plain text in the current colour; the tests
    // look for this same 14 afterwards.
    SetTextColor(14);
    // Progress is given in post order, and ten points make a length: horse 1 at 590 is 1.0 behind
    // horse 3 at 600, and horse 8 at 100 is 50.0 behind.
    race = RaceAt(1, {590, 585, 600, 500, 500, 480, 470, 100});
    RankAndShow(gs, race);
  }
  ScreenTest test;
  GameState gs;
  RaceState race;
};

TEST_F(CallPanel, TheStartCallOnAColourMonitor) {
  RunStartCall('Y');
  const VirtualConsole& s = test.screen;

  for (int column = 1; column <= 80; ++column) {
    // The cast is needed because char may be signed, and 0xD1 would then compare as a negative
    // number.
    ASSERT_EQ(static_cast<unsigned char>(s.TextAt(column, 16, 1)[0]), 0xD1) << column;
    ASSERT_EQ(s.ColourAt(column, 16), 3) << column;
  }
  EXPECT_EQ(s.TextAt(71, 17, 10), "START     ");
  EXPECT_EQ(s.ColourAt(71, 17), 12);
  for (int row = 17; row <= 25; ++row) {
    EXPECT_EQ(s.TextAt(67, row, 1), "\xB3") << row;
    EXPECT_EQ(s.ColourAt(67, row), 3) << row;
  }

  // Each margin is the gap to the next horse back, not to the leader: 600 - 590 is one length, 590
  // - 585 half a length, 585 - 500 draws away, 500 - 500 still reads as a nose, and 500 - 480 is
  // two lengths. From sixth place on no margin is given.
  ExpectPanelLines(s, gs,
                   {" breaks on top by 1 lenght, ", " second by half a lenght, ",
                    " third and draws aways from the rest,", " fourth by a nose, ",
                    " fifth by 2 lenghts, ", " sixth,", " seventh, and", " trails."});

  const std::array<int, FIELD_SIZE> order = {3, 1, 2, 5, 4, 6, 7, 8};
  // Here the distance is to the leader, right-aligned in four columns: horse 2 is (600 - 585) / 10
  // = 1.5 back. The leader has dashes instead of a number.
  const std::array<const char*, FIELD_SIZE> lengths = {"----", " 1.0", " 1.5", "10.0",
                                                       "10.0", "12.0", "13.0", "50.0"};
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = order[k - 1];
    const int row = 17 + k;
    ASSERT_EQ(gs.finishOrder[k], h);
    EXPECT_EQ(s.ColourAt(3, row), 14);              // "# "
    EXPECT_EQ(s.ColourAt(5, row), HorseColour(h));  // the number
    EXPECT_EQ(s.ColourAt(6, row), 14);              // the two blanks
    EXPECT_EQ(s.ColourAt(8, row), 11);              // the name
    // The name starts in column 8, after "# ", the one-digit number and two blanks, so this is the
    // blank that opens the phrase.
    const int afterName = 8 + gs.horseNameTrim[h].size();
    EXPECT_EQ(s.ColourAt(afterName, row), 14);  // the phrase line
    EXPECT_EQ(s.TextAt(70, row, 1), std::to_string(h));
    EXPECT_EQ(s.ColourAt(70, row), HorseColour(h));
    EXPECT_EQ(s.TextAt(73, row, 6), std::string("- ") + lengths[k - 1]) << k;
    EXPECT_EQ(s.ColourAt(73, row), 14);
  }

  // The call delay, the panel's two pauses, half a second a line, the
  // call delay again.
  std::vector<int> expectedDelays = {CALL_DELAY_MS, 1000, 1000};
  expectedDelays.insert(expectedDelays.end(), 8, 500);
  expectedDelays.push_back(CALL_DELAY_MS);
  const auto& delays = s.delays();
  // Guards the iterator arithmetic below: end() - 11 is valid only with at least eleven waits
  // recorded.
  ASSERT_GE(delays.size(), expectedDelays.size());
  // Compares the last eleven waits, which are the two pauses, eight lines and closing delay. The
  // opening delay is checked by itself, so other waits may lie between it and these.
  EXPECT_EQ(std::vector<int>(delays.end() - 11, delays.end()),
            std::vector<int>(expectedDelays.end() - 11, expectedDelays.end()));
  EXPECT_EQ(delays.front(), CALL_DELAY_MS);
}

TEST_F(CallPanel, AMonochromeScreenShowsItAllInTheRaceColour) {
  RunStartCall('N');
  const VirtualConsole& s = test.screen;
  EXPECT_EQ(static_cast<unsigned char>(s.TextAt(1, 16, 1)[0]), 0xD1);
  for (int row = 16; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The colour of a blank cell can't be seen, so it is left out of the check.
      if (s.TextAt(column, row, 1) == " ") continue;
      ASSERT_EQ(s.ColourAt(column, row), 14) << column << "," << row;
    }
  }
  EXPECT_EQ(s.TextAt(71, 17, 5), "START");
}

// The longest line there is, a fifteen-letter name that takes the lead and
// draws away, runs over the divider to column 68; the next call's shorter
// line leaves no letter of it behind.
TEST_F(CallPanel, TheLongestLineLeavesNothingBehindAtTheNextCall) {
  gs = MakePlainCard();
  gs.horseName[1] = "SILVER WHISTLER";
  gs.horseNameTrim[1] = "SILVER WHISTLER";
  SetTextColor(14);
  // Horse 1 leads by 40 points, four lengths, which brings the draws-away wording; its previous
  // rank of 5, set below, brings "takes the lead".
  race = RaceAt(2, {1000, 960, 955, 950, 945, 940, 935, 930});
  for (int h = 1; h <= FIELD_SIZE; ++h)
    race.prevRank[h] = static_cast<std::int16_t>(h == 1 ? 5 : h);
  RankAndShow(gs, race);

  std::string longest = PanelLine(gs, 1, " takes the lead and draws aways from the rest,");
  ASSERT_EQ(longest.size(), 66u);  // columns 3 to 68
  longest[64] = '\xB3';            // the divider is drawn over column 67
  EXPECT_EQ(test.screen.TextAt(3, 18, 66), longest);

  race.callIndex = 3;
  // Horse 2 gets 1500 - 4 = 1496, a margin of 4 that reads as a head. prevRank is not set again:
  // "out in front" relies on the race remembering that horse 1 led at the call before.
  for (int h = 1; h <= FIELD_SIZE; ++h)
    race.progress[h] = static_cast<std::int16_t>(h == 1 ? 1500 : 1500 - 2 * h);
  RankAndShow(gs, race);
  const std::string line = PanelLine(gs, 1, " out in front by a head, ");
  EXPECT_EQ(test.screen.TextAt(3, 18, 66),
            line + std::string(64 - line.size(), ' ') + "\xB3" + " ");
}

TEST(CallRace, PhrasesFollowThePositionsAndTheirChanges) {
  Headless headless;
  const struct {
    const char* name;
    std::array<int, FIELD_SIZE> progress;         // post order
    std::array<const char*, FIELD_SIZE> phrases;  // by position
  } cases[] = {
      {"everybody changed places",
       {930, 940, 950, 960, 970, 980, 990, 1000},
       {" takes the lead", " is now second", " is now third", " is now fourth", " fifth", " sixth,",
        " seventh, and", " trails."}},
      {"everybody held",
       {1000, 990, 980, 970, 960, 950, 940, 930},
       {" out in front", " second", " third", " fourth", " fifth", " sixth,", " seventh, and",
        " trails."}},
  };
  // Every horse's previous rank is its own number. In the first case horse 8 comes from eighth to
  // first and horse 7 from seventh to second, so the top four get the wording of a change; from
  // fifth place down the wording is the same either way. RankField alone leaves the margin out of
  // the phrase.
  for (const auto& c : cases) {
    GameState gs = MakePlainCard();
    RaceState race = RaceAt(2, c.progress);
    for (int h = 1; h <= FIELD_SIZE; ++h)
      race.prevRank[h] = static_cast<std::int16_t>(h);
    RankField(gs, gs, race);
    for (int k = 1; k <= FIELD_SIZE; ++k)
      EXPECT_EQ(gs.callPhrase[gs.finishOrder[k]].str(), c.phrases[k - 1]) << c.name << " " << k;
  }
}

TEST(CallRace, TheStartIsAlwaysABreakOnTop) {
  Headless headless;
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(1, {900, 1000, 800, 700, 600, 500, 400, 300});
  // At a later call a leader that had been fifth would take the lead; at call 1 the old rank must
  // not count.
  race.prevRank[2] = 5;  // whatever came before
  RankField(gs, gs, race);
  EXPECT_EQ(gs.callPhrase[2], " breaks on top");
  EXPECT_EQ(gs.callPhrase[1], " second");  // no " is now" at the start
}

TEST(CallRace, TheFinishCallsTheCloseOnes) {
  // Gaps of one or two points are close, three is not: 5450 to 5447 leaves the winner clear. Three
  // across needs the third horse within two of the group's first, so 5450, 5448, 5446 stays a
  // pair. The first close group from the front is the one called, even where third and fourth are
  // a point apart.
  const struct {
    const char* name;
    std::array<int, 4> top;  // progress of horses 1..4; the rest far back
    std::array<std::string_view, 4> lines;
  } cases[] = {
      {"three across",
       {5450, 5449, 5448, 5300},
       {" and", " and", " three across, its going to be close !", " fourth"}},
      {"nose and nose for first",
       {5450, 5448, 5440, 5300},
       {" and", " nose and nose, its going to be close !", " third", " fourth"}},
      {"nose and nose for first, third two tenths further back",
       {5450, 5448, 5446, 5445},
       {" and", " nose and nose, its going to be close !", " third", " fourth"}},
      {"nose and nose for second",
       {5450, 5447, 5445, 5300},
       {" out in front", " and", " nose and nose, its going to be close !", " fourth"}},
      {"three across for second",
       {5450, 5440, 5439, 5438},
       {" out in front", " and", " and", " three across, its going to be close !"}},
      {"nose and nose for third",
       {5450, 5440, 5430, 5428},
       {" out in front", " second", " and", " nose and nose, its going to be close !"}},
      {"nothing close",
       {5450, 5440, 5430, 5420},
       {" out in front", " second", " third", " fourth"}},
  };
  for (const auto& c : cases) {
    ScreenTest test;
    GameState gs = MakePlainCard();
    RaceState race =
        RaceAt(CALLS, {c.top[0], c.top[1], c.top[2], c.top[3], 5000, 4990, 4980, 4970});
    RankAndShow(gs, race);
    SCOPED_TRACE(c.name);
    ExpectPanelLines(test.screen, gs,
                     {c.lines[0], c.lines[1], c.lines[2], c.lines[3], " fifth", " sixth,",
                      " seventh, and", " is last."});
    EXPECT_EQ(test.screen.TextAt(71, 17, 6), "FINISH");
  }
}

TEST(CallMovers, AtMostTwoHorsesComeFromBehind) {
  ScreenTest test;
  GameState gs = MakePlainCard();
  SetTextColor(14);
  RaceState race = RaceAt(4, {3000, 2995, 2993, 2970, 2960, 2950, 2940, 2930});
  // The order is set by hand because CallMovers is run here without RankField before it.
  for (int k = 1; k <= FIELD_SIZE; ++k)
    gs.finishOrder[k] = static_cast<std::int16_t>(k);
  // A horse is called when it has gained more than 15 tenths and also a place. Horse 4 was 46
  // behind and is now 3000 - 2970 = 30 behind, a gain of 16, and went from sixth to fourth. Horse
  // 8 gained 130 but fell from fourth to eighth, so it is passed over.
  const std::array<int, FIELD_SIZE> oldLengths = {5, 25, 22, 46, 60, 90, 0, 200};  // tenths
  const std::array<int, FIELD_SIZE> oldRank = {1, 2, 5, 6, 7, 8, 3, 4};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    race.lengthsBehind[h] = static_cast<std::int16_t>(oldLengths[h - 1]);
    race.prevRank[h] = static_cast<std::int16_t>(oldRank[h - 1]);
  }
  CallMovers(gs, race);
  // CallMovers has to come first, as ShowMovers draws from the call's entry in the race record.
  ShowMovers(gs, gs, gs.screen, race.record.calls[4], 4);

  // Horse 2 gained but held its place; horse 3 gained exactly a length and
  // a half; horse 6 was third in line.
  EXPECT_EQ(test.screen.TextAt(3, 14, 20), "Here Comes DELTA !  ");
  EXPECT_EQ(test.screen.TextAt(3, 15, 20), "Here Comes ECHO !   ");
  EXPECT_EQ(test.screen.RowText(16), std::string(80, ' '));
  EXPECT_EQ(test.screen.ColourAt(3, 14), 11);
  EXPECT_EQ(test.screen.ColourAt(3, 15), 11);
  EXPECT_EQ(test.screen.delays(), (std::vector<int>{CALL_DELAY_MS, CALL_DELAY_MS}));
  // The names are written in 11, and the text colour must be back at 14 for whatever is written
  // next.
  EXPECT_EQ(test.screen.textColour(), 14);

  // Before the far turn nobody is called.
  ScreenTest early;
  race.callIndex = 3;
  CallMovers(gs, race);
  ShowMovers(gs, gs, gs.screen, race.record.calls[3], 3);
  EXPECT_EQ(early.screen.RowText(14), std::string(80, ' '));
  EXPECT_TRUE(early.screen.delays().empty());
}

TEST(CallRace, TheRaceTimeLineGrowsWithTheFractions) {
  const struct {
    int call;
    const char* line;
  } cases[] = {
      {1, "                                "}, {2, "                                "},
      {3, "RACE TIME|  46.0                "}, {5, "RACE TIME|  46.0  1:11.2        "},
      {7, "RACE TIME|  46.0  1:11.2  1:41.0"},
  };
  for (const auto& c : cases) {
    ScreenTest test;
    GameState gs = MakePlainCard();
    // Both times are filled in for every case, so the calls that leave them off the line do so
    // because of the call number, not for want of a time.
    gs.halfMileTime.Fill("46.0");
    gs.stretchTime.Fill("1:11.2");
    RaceState race = RaceAt(c.call, {0, 0, 0, 0, 0, 0, 0, 0});
    race.progress[1] = c.call == 3 ? 2200 : c.call == 5 ? 4190 : 5450;
    WriteAt(10, 15, "x");  // the commentary rows are cleared up to column 32
    WriteAt(40, 15, "y");
    RankAndShow(gs, race);
    EXPECT_EQ(test.screen.TextAt(48, 15, 32), c.line) << c.call;
    // Before call 3 the line is blank, so there is no text whose colour could be checked.
    if (c.call >= 3) {
      EXPECT_EQ(test.screen.ColourAt(48, 15), 10);
    }
    EXPECT_EQ(test.screen.TextAt(10, 15, 1), " ");
    EXPECT_EQ(test.screen.TextAt(40, 15, 1), "y");
  }
}

TEST(CallRace, AfterTheRaceOnlyTheFirstThreeGetMarginPhrases) {
  ScreenTest test;
  GameState gs = MakePlainCard();
  for (int k = 1; k <= FIELD_SIZE; ++k)
    gs.finishOrder[k] = static_cast<std::int16_t>(k);
  // The fourth finisher was placed there by the stewards and is ahead on
  // progress: a negative margin reads as a nose.
  RaceState race = RaceAt(FINAL_PASS, {5450, 5445, 5400, 5410, 5300, 5200, 5100, 5000});
  // A marker text: any phrase CallRace does not rewrite keeps it, which the loop over horses 4 to
  // 8 checks.
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.callPhrase[h] = "finish call";
  CallRace(gs, race, FINAL_PASS);
  // The margins are 5450 - 5445 = 5, 5445 - 5400 = 45 and 5400 - 5410 = -10. The wording differs
  // from the panel's, where a margin of 5 at the start is half a length.
  EXPECT_EQ(gs.callPhrase[1], " by a neck");
  EXPECT_EQ(gs.callPhrase[2], " easily");
  EXPECT_EQ(gs.callPhrase[3], " by a nose,");
  for (int h = 4; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(gs.callPhrase[h], "finish call") << h;
  // This pass only rewrites phrases: it must neither wait nor draw, so the whole screen is
  // compared with 25 blank rows.
  EXPECT_TRUE(test.screen.delays().empty());
  std::string blankScreen;
  for (int row = 1; row <= 25; ++row)
    blankScreen += std::string(80, ' ') + "\n";
  EXPECT_EQ(test.screen.ScreenText(), blankScreen);
}

}  // namespace
}  // namespace torvale

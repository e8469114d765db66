// The incidents: slow break, lost jockey, photo finish, inquiry; with the
// draws fixed so that every branch can be staged.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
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
using testing::OrderInPostOrder;
using testing::RaceAt;
using testing::RankAndShow;
using testing::ScreenTest;

// Queues the draws in their order, one call for each. A test must list them in the exact order in
// which the code under test asks for them, because each draw is known only by its place in the
// queue.
void Script(GameState& gs, const std::vector<std::int64_t>& draws) {
  for (std::int64_t d : draws)
    gs.rng.Script({d});
}

// Copies the 1-based finishing order into a 0-based vector so that it can be compared with a
// braced list: element 0 is the horse in first place.
std::vector<int> Order(const GameState& gs) {
  std::vector<int> order;
  for (int k = 1; k <= FIELD_SIZE; ++k)
    order.push_back(gs.finishOrder[k]);
  return order;
}

// --- Slow break --------------------------------------------------------

TEST(BreakSlowly, OneHorseLosesOneAndAHalfToFourLengths) {
  // The first draw decides whether there is a slow break at all, and only 1 brings one. The second
  // draw plus one is the horse, and the third is added to a least loss of 15, in tenths of a
  // length. So {1, 4, 24} picks horse 5 and takes 15 + 24 = 39 from it, leaving 461 of its 500. A
  // clean break uses one draw only.
  const struct {
    std::vector<std::int64_t> draws;
    int horse;
    int loss;
  } cases[] = {
      {{1, 4, 24}, 5, 39},
      {{1, 0, 0}, 1, 15},
      {{0}, 0, 0},  // two in three races break cleanly
      {{2}, 0, 0},
  };
  for (const auto& c : cases) {
    ScreenTest test;
    GameState gs = MakePlainCard();
    SetTextColor(14);
    WriteAt(3, 13, "AND THERE THEY GO...");
    // Text near the right edge shows how far the message reaches. ShowSlowBreak has to blank the
    // row from column 30 to column 80, which covers these marks at 75, while after a clean break
    // they must still be there.
    WriteAt(75, 13, "xxxxx");
    RaceState race = RaceAt(1, {500, 500, 500, 500, 500, 500, 500, 500});
    Script(gs, c.draws);
    BreakSlowly(gs, race);
    EXPECT_EQ(race.record.calls[1].slowBreak, c.horse);
    // Horse 0 means that no horse broke slowly, so there is nothing to show. Deciding and showing
    // are separate calls: BreakSlowly leaves the horse in the race record, and the message is made
    // from that.
    if (c.horse != 0) ShowSlowBreak(gs, gs, c.horse);
    EXPECT_TRUE(gs.rng.ScriptEmpty());
    for (int h = 1; h <= FIELD_SIZE; ++h)
      EXPECT_EQ(race.progress[h], h == c.horse ? 500 - c.loss : 500) << h;
    EXPECT_EQ(test.screen.TextAt(3, 13, 20), "AND THERE THEY GO...");
    if (c.horse == 0) {
      EXPECT_EQ(test.screen.TextAt(75, 13, 5), "xxxxx");
      continue;
    }
    // The message is padded to the 51 columns from 30 to 80. Its fixed words and the one-digit
    // number take 33 of them, so the name may have at most 18 letters; with a longer one the
    // unsigned subtraction would wrap round.
    const std::string message = "#" + std::to_string(c.horse) + " " +
                                gs.horseNameTrim[c.horse].str() + " Broke Slowly Out Of The Gate!";
    EXPECT_EQ(test.screen.TextAt(30, 13, 51), message + std::string(51 - message.size(), ' '));
    EXPECT_EQ(test.screen.ColourAt(30, 13), 11);
    // The message is written in colour 11, but the colour set before the call must be in force
    // again afterwards, or whatever is written next would come out in the wrong one.
    EXPECT_EQ(test.screen.textColour(), 14);
  }
}

// --- Lost jockey -------------------------------------------------------

TEST(CheckLostJockey, TheLooseHorseHampersEverySecondHorseBehindIt) {
  // Hampered are the places two, four and six behind the loose horse, as far as the field goes:
  // from position 2 these are 4, 6 and 8, while from position 7 the next would be 9, so nobody is
  // hampered.
  const struct {
    int position;
    std::vector<int> hampered;  // positions
  } cases[] = {
      {1, {3, 5, 7}}, {2, {4, 6, 8}}, {4, {6, 8}}, {6, {8}}, {7, {}},
  };
  for (const auto& c : cases) {
    ScreenTest test;
    GameState gs = MakePlainCard();
    // The order of the previous call is 8, 7, ..., 1 so that positions and
    // horse numbers differ.
    for (int k = 1; k <= FIELD_SIZE; ++k)
      gs.finishOrder[k] = static_cast<std::int16_t>(9 - k);
    RaceState race = RaceAt(2, {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000});
    // A first draw of 5 loses a jockey, and the second draw plus one is a position in the order of
    // the previous call, not a horse number. For position 2 the draw is 1, which finds horse 7: it
    // falls from 2000 to 1500, and horses 5, 3 and 1, in positions 4, 6 and 8, go down to 1995.
    Script(gs, {5, c.position - 1});
    CheckLostJockey(gs, gs, gs, race);
    ShowLostJockey(gs, gs, gs.screen, race.record.calls[2].lostJockey);

    EXPECT_TRUE(race.jockeyLost);
    const int lost = gs.finishOrder[c.position];
    for (int k = 1; k <= FIELD_SIZE; ++k) {
      const int h = gs.finishOrder[k];
      int expected = 2000;
      if (k == c.position) expected -= 500;
      for (int p : c.hampered) {
        if (p == k) expected -= 5;
      }
      EXPECT_EQ(race.progress[h], expected) << "lost at " << c.position << ", position " << k;
    }
    const std::string message = "# " + std::to_string(lost) + " " + gs.horseNameTrim[lost].str() +
                                ", HAS LOST HIS JOCKEY !";
    EXPECT_EQ(test.screen.TextAt(38, 13, static_cast<int>(message.size())), message);
    EXPECT_EQ(test.screen.ColourAt(38, 13), 11);
    EXPECT_EQ(test.screen.delays(), std::vector<int>{CALL_DELAY_MS});
  }
}

// The misses are the neighbours of the one hit, 5, and the two ends of the range from 0 to 23. A
// miss must cost one draw and leave the race as it was. After a hit, jockeyLost stops the later
// checks before they draw, so that no second horse can lose its rider.
TEST(CheckLostJockey, OnlyOneDrawInTwentyFourAndOnlyOncePerRace) {
  Headless headless;
  GameState gs = MakePlainCard();
  OrderInPostOrder(gs);
  RaceState race = RaceAt(2, {2000, 1990, 1980, 1970, 1960, 1950, 1940, 1930});
  for (std::int64_t miss : {0, 4, 6, 23}) {
    Script(gs, {miss});
    CheckLostJockey(gs, gs, gs, race);
    EXPECT_FALSE(race.jockeyLost);
  }
  EXPECT_TRUE(gs.rng.ScriptEmpty());
  EXPECT_EQ(race.progress[1], 2000);

  Script(gs, {5, 0});
  CheckLostJockey(gs, gs, gs, race);
  ASSERT_TRUE(race.jockeyLost);
  const auto draws = gs.rng.drawCount();
  // Calls 4 and 6 stand for the later checks of the same race. Were they to draw, every random
  // number after them would shift, so the draw count is compared as well as the progress.
  race.callIndex = 4;
  CheckLostJockey(gs, gs, gs, race);
  race.callIndex = 6;
  CheckLostJockey(gs, gs, gs, race);
  EXPECT_EQ(gs.rng.drawCount(), draws);  // the later checks draw nothing
  EXPECT_EQ(race.progress[1], 1500);
}

TEST(CheckLostJockey, TheRestOfTheRaceDisqualifiesTheLastHorse) {
  ScreenTest test;
  GameState gs = MakePlainCard();
  SetTextColor(14);
  RaceState race = RaceAt(1, {2000, 1990, 1980, 1970, 1960, 1950, 1940, 1930});
  // The field has to be ranked once before the check at call 2, because CheckLostJockey finds its
  // horse through the order left by the call before.
  RankAndShow(gs, race);
  RecordCall(gs, race, 1);

  race.callIndex = 2;
  // The draw of 2 means third place, here horse 3. It drops from 1980 to 1480, while horses 5 and
  // 7 lose only 5 each, so the next ranking puts it behind horse 8 on 1930. That last place is
  // what gets the disqualified texts.
  Script(gs, {5, 2});  // horse 3, third at the start
  CheckLostJockey(gs, gs, gs, race);
  ASSERT_EQ(race.record.calls[2].lostJockey, 3);
  ShowLostJockey(gs, gs, gs.screen, 3);
  RankAndShow(gs, race);
  ASSERT_EQ(gs.finishOrder[8], 3);
  EXPECT_EQ(race.behindLeaderText[3], "-dq");
  EXPECT_EQ(gs.callMargin[2][3], "-dq");
  EXPECT_EQ(test.screen.TextAt(3, 25, 36), "# 3  CHARLIE has been disqualified. ");
  EXPECT_EQ(test.screen.TextAt(70, 25, 9), "3  - disq");
  RecordCall(gs, race, 2);
  EXPECT_EQ(gs.todayCallLen[2][3], "-dq");

  // Every horse is given the same further progress, so horse 3 is still last at the finish. There
  // the wording changes from "has been" to "was", and its own time becomes " fell ", while its
  // copy of the winning time must still be that of the winner.
  race.callIndex = CALLS;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    AddProgress(race, h, 3500);
  RankAndShow(gs, race);
  EXPECT_EQ(test.screen.TextAt(3, 25, 31), "# 3  CHARLIE was disqualified. ");
  EXPECT_EQ(gs.finalTime[3], " fell ");
  EXPECT_EQ(gs.winningTime[3], gs.finalTime[gs.finishOrder[1]]);

  // The final pass ranks the field once more without showing it, and the result is recorded under
  // the last call. The marks of the disqualification have to survive this second ranking, since
  // the recorded call is taken from them.
  race.callIndex = FINAL_PASS;
  RankField(gs, gs, race);
  RecordCall(gs, race, CALLS);
  EXPECT_EQ(gs.callMargin[7][3], "-dq");
  EXPECT_EQ(gs.todayCallLen[7][3], "-dq");
  EXPECT_EQ(gs.todayCallPos[7][3], 8);
}

// --- Photo finish ------------------------------------------------------

struct PhotoCase {
  const char* name;
  std::array<int, FIELD_SIZE> progress;  // horse h runs in position h
  std::vector<std::int64_t> draws;
  // May be shorter than the field: the test compares only as many places as are listed here, and
  // checks separately that the whole order is still a permutation.
  std::vector<int> order;            // the first positions after the photo
  std::map<int, int> progressAfter;  // horse -> progress, where it changed
  std::map<int, int> timeOf;         // horse -> whose time it now has
};

// A photo takes in horses within two tenths of the one whose place is at stake; three tenths is
// too far. A draw of 5 leaves the leader in front and 6 puts the next horse there. With three
// horses the number of draws depends on the outcome: for first place {0} ends it at once, {6, 5}
// gives it to the second horse, and a third draw is taken only when the third horse gets it.
TEST(JudgePhoto, KindsAndSwaps) {
  const std::array<int, FIELD_SIZE> firstTwo = {1000, 998, 990, 980, 970, 960, 950, 940};
  const std::array<int, FIELD_SIZE> firstThree = {1000, 999, 998, 980, 970, 960, 950, 940};
  const std::array<int, FIELD_SIZE> secondTwo = {1000, 990, 988, 970, 960, 950, 940, 930};
  const std::array<int, FIELD_SIZE> secondThree = {1000, 990, 989, 988, 970, 960, 950, 940};
  const std::array<int, FIELD_SIZE> thirdTwo = {1000, 990, 980, 978, 960, 950, 940, 930};
  const std::array<int, FIELD_SIZE> thirdThree = {1000, 990, 980, 979, 978, 960, 950, 940};
  // Two separate photos in one finish take their draws in an order that is easy to get wrong: the
  // first draw settles third place and the second settles first. So {0, 9} swaps only horses 1 and
  // 2, and {9, 0} swaps only horses 3 and 4.
  const std::array<int, FIELD_SIZE> firstAndThird = {1000, 999, 980, 979, 960, 950, 940, 930};
  const PhotoCase cases[] = {
      {"first of two, the leader keeps it", firstTwo, {5}, {1, 2, 3}, {}, {}},
      {"first of two, the second gets it", firstTwo, {6}, {2, 1, 3}, {{2, 1000}}, {{2, 1}}},
      {"first of three, second gets it", firstThree, {6, 5}, {2, 1, 3}, {{2, 1000}}, {{2, 1}}},
      {"first of three, third gets it, then second and third swap",
       firstThree,
       {6, 6, 5},
       {3, 1, 2},
       {{2, 1000}},
       {{2, 1}}},
      {"first of three, third gets it", firstThree, {9, 9, 9}, {3, 2, 1}, {{2, 1000}}, {{2, 1}}},
      {"first of three, the leader keeps it", firstThree, {0}, {1, 2, 3}, {}, {}},
      {"second of two", secondTwo, {6}, {1, 3, 2, 4}, {}, {}},
      {"second of three, third gets it", secondThree, {6, 0}, {1, 3, 2, 4}, {}, {}},
      {"second of three, fourth gets it, then third and fourth swap",
       secondThree,
       {6, 6, 0},
       {1, 4, 2, 3},
       {{2, 988}, {3, 988}},
       {{3, 2}}},
      {"second of three, fourth gets it",
       secondThree,
       {6, 6, 6},
       {1, 4, 3, 2},
       {{2, 988}, {3, 988}},
       {{3, 2}}},
      {"third of two", thirdTwo, {6}, {1, 2, 4, 3, 5}, {}, {}},
      {"third of three, fifth gets it, then fourth and fifth swap",
       thirdThree,
       {6, 6, 0},
       {1, 2, 5, 3, 4},
       {{4, 980}},
       {{4, 3}}},
      {"third of three, fifth gets it",
       thirdThree,
       {6, 9, 9},
       {1, 2, 5, 4, 3},
       {{4, 980}},
       {{4, 3}}},
      {"first and third: both change", firstAndThird, {6, 6}, {2, 1, 4, 3}, {}, {}},
      {"first and third: a fresh draw for first", firstAndThird, {0, 9}, {2, 1, 3, 4}, {}, {}},
      {"first and third: third only", firstAndThird, {9, 0}, {1, 2, 4, 3}, {}, {}},
      {"three tenths is no photo for first",
       {1000, 997, 995, 980, 970, 960, 950, 940},
       {6},
       {1, 3, 2, 4},
       {},
       {}},
      {"no photo at all", {1000, 997, 994, 991, 988, 985, 982, 979}, {}, {1, 2, 3, 4, 5}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenTest test;
    GameState gs = MakePlainCard();
    OrderInPostOrder(gs);
    // Each horse gets a time that names it, so that a time handed on can be traced: when horse 2
    // beats horse 1 in the photo it must end up with "T1", and horse 1 keeps "T1" too.
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gs.finalTime[h] = "T" + std::to_string(h);
    RaceState race = RaceAt(CALLS, c.progress);
    Script(gs, c.draws);
    const auto before = gs.rng.drawCount();
    JudgePhoto(gs, gs, gs, race);
    ShowPhoto(gs, gs.screen, race.record.photo);

    // The count catches draws taken beyond the script, and the empty script catches draws left
    // over. Both matter, because one draw too many or too few would change all that is drawn after
    // the photo.
    EXPECT_EQ(gs.rng.drawCount() - before, c.draws.size());
    EXPECT_TRUE(gs.rng.ScriptEmpty());
    const std::vector<int> order = Order(gs);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + static_cast<long>(c.order.size())),
              c.order);
    EXPECT_TRUE(testing::IsPermutation(gs.finishOrder));
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const auto p = c.progressAfter.find(h);
      EXPECT_EQ(race.progress[h], p == c.progressAfter.end() ? c.progress[h - 1] : p->second)
          << "progress of " << h;
      const auto t = c.timeOf.find(h);
      EXPECT_EQ(gs.finalTime[h].str(), "T" + std::to_string(t == c.timeOf.end() ? h : t->second))
          << "time of " << h;
    }
    EXPECT_EQ(test.screen.TextAt(35, 13, 12) == "PHOTO FINISH", !c.draws.empty());
    // The wait of ten seconds comes whether there is a photo or not; only the sign depends on one.
    EXPECT_EQ(test.screen.delays(), std::vector<int>{10000});
  }
}

// A gap of 0 counts as a photo too. RankField puts horse 2 ahead of horse 1 at equal progress, and
// the draw of 5 keeps the horse that is in front, so the order stays 2, 1 and does not fall back
// to the horse numbers.
TEST(JudgePhoto, ADeadLevelFinishIsStillAPhoto) {
  Headless headless;
  GameState gs = MakePlainCard();
  RaceState race = RaceAt(CALLS, {5400, 5400, 5300, 5200, 5100, 5000, 4900, 4800});
  RankField(gs, gs, race);
  ASSERT_EQ(gs.finishOrder[1], 2);  // the higher number is ahead
  Script(gs, {5});
  JudgePhoto(gs, gs, gs, race);
  EXPECT_TRUE(gs.rng.ScriptEmpty());
  EXPECT_EQ(gs.finishOrder[1], 2);
  EXPECT_EQ(gs.finishOrder[2], 1);
}

TEST(JudgePhoto, TheSignAndTheHorsesInThePhoto) {
  for (char monitor : {'Y', 'N'}) {
    ScreenTest test;
    GameState gs = MakePlainCard(monitor);
    SetTextColor(14);
    OrderInPostOrder(gs);
    RaceState race = RaceAt(CALLS, {1000, 999, 980, 979, 960, 950, 940, 930});
    std::string during;
    // The row is read during the wait, while the sign is up. The sign takes 12 columns from 35 and
    // the list starts at 49, with a number every four columns: 53 is second place, 57 third and 65
    // fifth.
    test.screen.onDelay = [&](int) { during = test.screen.TextAt(35, 13, 46); };
    Script(gs, {0, 0});
    JudgePhoto(gs, gs, gs, race);
    ShowPhoto(gs, gs.screen, race.record.photo);

    EXPECT_EQ(during, "PHOTO FINISH  1 & 2   3 & 4   5   6   7   8   ");
    const bool colour = monitor == 'Y';
    EXPECT_EQ(test.screen.ColourAt(35, 13), colour ? 27 : 30) << monitor;
    EXPECT_EQ(test.screen.ColourAt(49, 13), colour ? 28 : 14);  // "1 & 2"
    EXPECT_EQ(test.screen.ColourAt(53, 13), colour ? 28 : 14);
    EXPECT_EQ(test.screen.ColourAt(57, 13), colour ? 28 : 14);  // "3 & 4"
    EXPECT_EQ(test.screen.ColourAt(65, 13), colour ? 10 : 14);  // the rest of the field
  }
}

// The number in place k stands at column 45 + 4k, so the blinking list begins at 49, 53 or 57 for
// a photo for first, second or third. An "&" joins the horses in the photo. The draws are all 0,
// which leaves the order alone, so the row reads from 1 to 8.
TEST(JudgePhoto, EachPhotoListsItsHorsesFromItsOwnColumn) {
  const struct {
    const char* name;
    std::array<int, FIELD_SIZE> progress;  // horse h runs in position h
    std::vector<std::int64_t> draws;
    const char* row13;  // from column 35 while the photo is judged
    int listColumn;     // where the blinking list starts; 0 = no photo
    int plainColumn;    // a number that is not in the photo
  } cases[] = {
      {"first of two",
       {1000, 998, 990, 980, 970, 960, 950, 940},
       {0},
       "PHOTO FINISH  1 & 2   3   4   5   6   7   8   ",
       49,
       57},
      {"first of three",
       {1000, 999, 998, 980, 970, 960, 950, 940},
       {0},
       "PHOTO FINISH  1 & 2 & 3   4   5   6   7   8   ",
       49,
       61},
      {"second of two",
       {1000, 990, 988, 970, 960, 950, 940, 930},
       {0},
       "PHOTO FINISH  1   2 & 3   4   5   6   7   8   ",
       53,
       49},
      {"second of three",
       {1000, 990, 989, 988, 970, 960, 950, 940},
       {0},
       "PHOTO FINISH  1   2 & 3 & 4   5   6   7   8   ",
       53,
       65},
      {"third of two",
       {1000, 990, 980, 978, 960, 950, 940, 930},
       {0},
       "PHOTO FINISH  1   2   3 & 4   5   6   7   8   ",
       57,
       53},
      {"third of three",
       {1000, 990, 980, 979, 978, 960, 950, 940},
       {0},
       "PHOTO FINISH  1   2   3 & 4 & 5   6   7   8   ",
       57,
       69},
      {"no photo",
       {1000, 997, 994, 991, 988, 985, 982, 979},
       {},
       "              1   2   3   4   5   6   7   8   ",
       0,
       49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenTest test;
    GameState gs = MakePlainCard();
    SetTextColor(14);
    OrderInPostOrder(gs);
    RaceState race = RaceAt(CALLS, c.progress);
    std::string during;
    test.screen.onDelay = [&](int) { during = test.screen.TextAt(35, 13, 46); };
    Script(gs, c.draws);
    JudgePhoto(gs, gs, gs, race);
    ShowPhoto(gs, gs.screen, race.record.photo);
    EXPECT_TRUE(gs.rng.ScriptEmpty());
    EXPECT_EQ(during, c.row13);
    if (c.listColumn != 0) {
      EXPECT_EQ(test.screen.ColourAt(35, 13), 27);
      EXPECT_EQ(test.screen.ColourAt(c.listColumn, 13), 28);
      EXPECT_EQ(test.screen.ColourAt(c.listColumn + 4, 13), 28);
    }
    // A horse outside the photo keeps the plain colour, also just beside the list: in a photo for
    // second of two, column 49 holds the winner and must not blink.
    EXPECT_EQ(test.screen.ColourAt(c.plainColumn, 13), 10);
  }
}

// --- Inquiry -----------------------------------------------------------

TEST(HoldInquiry, ADisqualifiedHorseIsPlacedFourth) {
  const struct {
    int position;
    std::vector<int> order;
  } cases[] = {
      {1, {2, 3, 4, 1, 5}},
      {2, {1, 3, 4, 2, 5}},
      {3, {1, 2, 4, 3, 5}},
  };
  for (const auto& c : cases) {
    ScreenTest test;
    GameState gs = MakePlainCard();
    SetTextColor(14);
    OrderInPostOrder(gs);
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gs.todayCallPos[5][h] = 8;  // all came from far back
    RaceState race = RaceAt(CALLS, {1000, 990, 980, 970, 960, 950, 940, 930});
    std::vector<std::string> row15;
    test.screen.onDelay = [&](int) { row15.push_back(test.screen.TextAt(1, 15, 60)); };
    // The draws are, in order: 1 for an inquiry, the position of the horse less one, and the
    // verdict, where 5 is the lowest draw known here to uphold the foul and 4, in the test of no
    // foul, dismisses it.
    Script(gs, {1, c.position - 1, 5});
    HoldInquiry(gs, gs, gs, race);
    ShowInquiry(gs, gs, gs.screen, race.record.inquiry);

    const int h = c.position;
    const std::vector<int> order = Order(gs);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), c.order);
    EXPECT_EQ(race.behindLeaderText[h], "inq");
    EXPECT_EQ(gs.callMargin[7][h], "inq");
    EXPECT_EQ(test.screen.delays(),
              (std::vector<int>{6000, 5000, CALL_DELAY_MS, 6000, CALL_DELAY_MS}));
    const std::string name = gs.horseNameTrim[h].str();
    // The texts are padded to the 60 columns read from row 15. This one has 49 characters besides
    // the name, so a name of more than 11 letters would make the subtraction wrap round.
    const std::string lodged =
        " INQUIRY... A Foul Has Been Lodged Against  # " + std::to_string(h) + "  " + name;
    const std::string placed =
        "  # " + std::to_string(h) + " " + name + " Has Been Disqualified And Placed 4th";
    // One entry for each of the five waits. The rows are indexed below, so a wrong count has to
    // stop the test here. Entry 0 is the charge, 2 the row blanked before the verdict, and 3 the
    // verdict.
    ASSERT_EQ(row15.size(), 5u);
    EXPECT_EQ(row15[0], lodged + std::string(60 - lodged.size(), ' '));
    EXPECT_EQ(row15[2], std::string(60, ' '));
    EXPECT_EQ(row15[3], placed + std::string(60 - placed.size(), ' '));
    EXPECT_EQ(test.screen.RowText(15), std::string(80, ' '));
    EXPECT_EQ(test.screen.RowText(13), std::string(80, ' '));

    // The final pass leaves the stewards' texts alone and records them.
    race.callIndex = FINAL_PASS;
    RankField(gs, gs, race);
    RecordCall(gs, race, CALLS);
    EXPECT_EQ(gs.todayCallLen[7][h], "inq");
    EXPECT_EQ(gs.callMargin[7][h], "inq");
    EXPECT_EQ(gs.todayCallPos[7][h], 4);
  }
}

TEST(HoldInquiry, TheBannerAndTheVerdictColours) {
  for (char monitor : {'Y', 'N'}) {
    ScreenTest test;
    GameState gs = MakePlainCard(monitor);
    SetTextColor(14);
    OrderInPostOrder(gs);
    gs.todayCallPos[5][2] = 5;
    RaceState race = RaceAt(CALLS, {1000, 990, 980, 970, 960, 950, 940, 930});
    std::vector<int> bannerColour, foulColour, verdictColour;
    // Only the charge and the verdict are held for 6000 ms, so this filter leaves two entries in
    // each vector: index 0 for the charge and 1 for the verdict. Column 2 lies in the banner, 13
    // is where the words after it begin, and 3 is the start of the verdict.
    test.screen.onDelay = [&](int ms) {
      if (ms != 6000) return;
      bannerColour.push_back(test.screen.ColourAt(2, 15));
      foulColour.push_back(test.screen.ColourAt(13, 15));
      verdictColour.push_back(test.screen.ColourAt(3, 15));
    };
    Script(gs, {1, 1, 9});
    HoldInquiry(gs, gs, gs, race);
    ShowInquiry(gs, gs, gs.screen, race.record.inquiry);
    ASSERT_EQ(bannerColour.size(), 2u);
    EXPECT_EQ(bannerColour[0], monitor == 'Y' ? 27 : 30);
    // On a monochrome screen the banner's colour is the only one set.
    EXPECT_EQ(foulColour[0], monitor == 'Y' ? 11 : 30);
    EXPECT_EQ(verdictColour[1], monitor == 'Y' ? 11 : 14);
    EXPECT_EQ(test.screen.textColour(), 14);
  }
}

TEST(HoldInquiry, NoFoulAllowed) {
  ScreenTest test;
  GameState gs = MakePlainCard();
  OrderInPostOrder(gs);
  // Second at the stretch and first at the finish: one place gained is enough for a foul to be
  // lodged, so the verdict is drawn, and its 4 dismisses the foul. The full sequence of waits is
  // still run, but neither the order nor the text behind the leader changes.
  gs.todayCallPos[5][1] = 2;
  RaceState race = RaceAt(CALLS, {1000, 990, 980, 970, 960, 950, 940, 930});
  std::vector<std::string> row15;
  std::vector<int> colours;
  test.screen.onDelay = [&](int) {
    row15.push_back(test.screen.TextAt(1, 15, 20));
    colours.push_back(test.screen.ColourAt(3, 15));
  };
  Script(gs, {1, 0, 4});
  HoldInquiry(gs, gs, gs, race);
  ShowInquiry(gs, gs, gs.screen, race.record.inquiry);
  EXPECT_EQ(Order(gs), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(race.behindLeaderText[1], "   ");
  ASSERT_EQ(row15.size(), 5u);
  EXPECT_EQ(row15[0].substr(0, 12), " INQUIRY... ");
  EXPECT_EQ(row15[3], "  NO FOUL ALLOWED   ");
  EXPECT_EQ(colours[3], 11);
}

// Second at the finish after being first or second at the stretch means that no place was gained,
// so the inquiry is dropped before the verdict and only two draws are taken. The screen part still
// waits once and blanks rows 13 and 15, which is why both are filled beforehand.
TEST(HoldInquiry, NoFoulIsLodgedAgainstAHorseThatWasNoFurtherBackAtTheStretch) {
  for (int stretchPosition : {1, 2}) {
    ScreenTest test;
    GameState gs = MakePlainCard();
    OrderInPostOrder(gs);
    gs.todayCallPos[5][2] = static_cast<std::int16_t>(stretchPosition);
    RaceState race = RaceAt(CALLS, {1000, 990, 980, 970, 960, 950, 940, 930});
    WriteAt(3, 13, "PLEASE HOLD ALL TICKETS...  ");
    WriteAt(48, 15, "RACE TIME|  46.0");
    Script(gs, {1, 1});  // the inquiry is about the horse in second
    HoldInquiry(gs, gs, gs, race);
    ShowInquiry(gs, gs, gs.screen, race.record.inquiry);
    EXPECT_TRUE(gs.rng.ScriptEmpty());
    EXPECT_EQ(Order(gs), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(test.screen.delays(), std::vector<int>{CALL_DELAY_MS});
    EXPECT_EQ(test.screen.RowText(13), std::string(80, ' '));
    EXPECT_EQ(test.screen.RowText(15), std::string(80, ' '));
  }
}

TEST(HoldInquiry, TwoRacesInThreeHaveNone) {
  // Of the draws 0, 1 and 2 only 1 opens an inquiry. Without one there must be no further draw, no
  // wait and no clearing: the text on row 13 stays, unlike when an inquiry is opened and then
  // dropped.
  for (std::int64_t draw : {0, 2}) {
    ScreenTest test;
    GameState gs = MakePlainCard();
    OrderInPostOrder(gs);
    RaceState race = RaceAt(CALLS, {1000, 990, 980, 970, 960, 950, 940, 930});
    WriteAt(3, 13, "PLEASE HOLD ALL TICKETS...  ");
    Script(gs, {draw});
    HoldInquiry(gs, gs, gs, race);
    ShowInquiry(gs, gs, gs.screen, race.record.inquiry);
    EXPECT_TRUE(gs.rng.ScriptEmpty());
    EXPECT_TRUE(test.screen.delays().empty());
    EXPECT_EQ(test.screen.TextAt(3, 13, 7), "PLEASE ");
  }
}

}  // namespace
}  // namespace torvale

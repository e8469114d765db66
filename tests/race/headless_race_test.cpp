// Whole races without a screen: thousands of plausible cards run to a sound
// result, and a headless race is the very race the screen shows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "race/race.h"
#include "race/race_fixture.h"
#include "race/race_internal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Headless;
using testing::IsPermutation;
using testing::MakeRaceCard;

struct Tally {
  int lostJockeys = 0;
  int disqualified = 0;
};

// Checks one finished race and counts its incidents.
void CheckResult(const GameState& gs, Tally& tally, std::uint64_t seed) {
  SCOPED_TRACE("card " + std::to_string(seed));
  ASSERT_TRUE(IsPermutation(gs.finishOrder));
  for (int c = 1; c <= CALLS; ++c)
    ASSERT_TRUE(IsPermutation(gs.todayCallPos[c])) << "call " << c;
  for (int k = 1; k <= FIELD_SIZE; ++k)
    ASSERT_EQ(gs.todayCallPos[7][gs.finishOrder[k]], k);

  int fell = 0;
  int inquiry = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    ASSERT_GE(gs.todayRating[h], 0);
    ASSERT_LE(gs.todayRating[h], 99);
    ASSERT_EQ(gs.halfMileTime[h], gs.halfMileTime[1]);
    ASSERT_EQ(gs.stretchTime[h], gs.stretchTime[1]);
    ASSERT_EQ(gs.winningTime[h], gs.winningTime[1]);
    if (gs.finalTime[h] == " fell ") ++fell;
    if (gs.todayCallLen[7][h] == "inq") {
      ++inquiry;
      ASSERT_EQ(gs.todayCallPos[7][h], 4);
      ASSERT_EQ(gs.callMargin[7][h], "inq");
    }
  }
  ASSERT_LE(fell, 1);
  ASSERT_LE(inquiry, 1);
  const int last = gs.finishOrder[FIELD_SIZE];
  if (fell == 1) {
    ASSERT_EQ(gs.finalTime[last], " fell ");
    ASSERT_EQ(gs.todayCallLen[7][last], "-dq");
    ASSERT_EQ(gs.callMargin[7][last], "-dq");
  } else {
    ASSERT_EQ(gs.callMargin[7][last], "   ");
  }
  const std::set<std::string> finalPhrases = {
      " easily", " by 3  ",    " by 2 1/2",  " by 2 ",      " by 1 1/2",
      " by 1  ", " by a half", " by a neck", " by a head,", " by a nose,"};
  for (int k = 1; k <= 3; ++k)
    ASSERT_TRUE(finalPhrases.count(gs.callPhrase[gs.finishOrder[k]].str())) << k;

  tally.lostJockeys += fell;
  tally.disqualified += inquiry;
}

TEST(HeadlessRace, TenThousandCardsAllRunToASoundResult) {
  Headless headless;
  constexpr int RACES = 10000;
  Tally tally;
  for (std::uint64_t seed = 1; seed <= RACES; ++seed) {
    GameState gs = MakeRaceCard(seed);
    RunRace(gs);
    CheckResult(gs, tally, seed);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Three one-in-24 chances a race: about one race in eight loses a jockey.
  EXPECT_GT(tally.lostJockeys, RACES * 8 / 100);
  EXPECT_LT(tally.lostJockeys, RACES * 16 / 100);
  // An inquiry in one race in three, against a horse that came from behind,
  // upheld one time in two.
  EXPECT_GT(tally.disqualified, RACES / 100);
  EXPECT_LT(tally.disqualified, RACES / 6);
}

TEST(HeadlessRace, IsTheSameRaceTheScreenShows) {
  for (std::uint64_t seed : {3u, 77u, 1234u}) {
    GameState onScreen = MakeRaceCard(seed);
    GameState headless = onScreen;
    {
      testing::ScreenTest test;
      RunRace(onScreen);
    }
    {
      Headless none;
      RunRace(headless);
    }
    EXPECT_EQ(onScreen.rng.drawCount(), headless.rng.drawCount()) << seed;
    EXPECT_EQ(onScreen.finishOrder, headless.finishOrder) << seed;
    EXPECT_EQ(onScreen.todayCallPos, headless.todayCallPos) << seed;
    EXPECT_EQ(onScreen.todayCallLen, headless.todayCallLen) << seed;
    EXPECT_EQ(onScreen.callMargin, headless.callMargin) << seed;
    EXPECT_EQ(onScreen.finalTime, headless.finalTime) << seed;
    EXPECT_EQ(onScreen.todayRating, headless.todayRating) << seed;
    EXPECT_EQ(onScreen.callPhrase, headless.callPhrase) << seed;
  }
}

}  // namespace
}  // namespace torvale

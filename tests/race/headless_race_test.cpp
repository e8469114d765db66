// Whole races without a screen: thousands of plausible cards run to a sound
// result, a headless race never touches the console, and it is the very race
// the screen shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "race/race.h"
#include "race/race_fixture.h"
#include "race/race_internal.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/sound.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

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

// Ten thousand cards in shards of a thousand, which ctest runs side by side.
constexpr int SHARDS = 10;
constexpr int RACES_PER_SHARD = 1000;

class TenThousandCards : public ::testing::TestWithParam<int> {};

TEST_P(TenThousandCards, AllRunToASoundResult) {
  const std::uint64_t first = static_cast<std::uint64_t>(GetParam()) * RACES_PER_SHARD + 1;
  Tally tally;
  for (std::uint64_t seed = first; seed < first + RACES_PER_SHARD; ++seed) {
    GameState gs = MakeRaceCard(seed);
    SimulateRace(gs, LateMoney::Take);
    CheckResult(gs, tally, seed);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Three one-in-24 chances a race: about one race in eight loses a jockey.
  EXPECT_GT(tally.lostJockeys, RACES_PER_SHARD * 8 / 100);
  EXPECT_LT(tally.lostJockeys, RACES_PER_SHARD * 16 / 100);
  // An inquiry in one race in three, against a horse that came from behind,
  // upheld one time in two.
  EXPECT_GT(tally.disqualified, RACES_PER_SHARD / 100);
  EXPECT_LT(tally.disqualified, RACES_PER_SHARD / 6);
}

INSTANTIATE_TEST_SUITE_P(HeadlessRace, TenThousandCards, ::testing::Range(0, SHARDS));

// A console, a sound and a printer that stop the program at their first
// use: a headless race must never get that far.
class AbortingConsole : public ConsoleBackend, public SoundBackend, public PrinterBackend {
 public:
  void ClearScreen() override { Abort("ClearScreen"); }
  void ClearToEol() override { Abort("ClearToEol"); }
  void GotoXY(int, int) override { Abort("GotoXY"); }
  void Write(std::string_view) override { Abort("Write"); }
  void SetTextColor(int) override { Abort("SetTextColor"); }
  void SetBackground(int) override { Abort("SetBackground"); }
  Pen CurrentPen() const override { Abort("CurrentPen"); }
  char ReadKey() override { Abort("ReadKey"); }
  bool KeyWaiting() override { Abort("KeyWaiting"); }
  TypedLine ReadTypedLine(int, std::string) override { Abort("ReadTypedLine"); }
  void Delay(int) override { Abort("Delay"); }
  void Beep() override { Abort("Beep"); }
  void Tone(int) override { Abort("Tone"); }
  void ToneOff() override { Abort("ToneOff"); }
  void SetCursorVisible(bool) override { Abort("SetCursorVisible"); }
  void PrintLine(std::string_view) override { Abort("PrintLine"); }
  void FormFeed() override { Abort("FormFeed"); }

 private:
  [[noreturn]] static void Abort(const char* call) {
    std::fprintf(stderr, "a headless race called the console: %s\n", call);
    std::abort();
  }
};

TEST(HeadlessRace, NeverCallsTheConsole) {
  AbortingConsole console;
  ScopedConsole installed(console);
  ScopedSound installedSound(console);
  ScopedPrinter installedPrinter(console);
  // Cards enough for every incident: slow breaks, lost jockeys, photos of
  // every kind, inquiries upheld and not.
  std::set<int> photoKinds;
  bool lostJockey = false;
  bool upheld = false;
  bool noFoul = false;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    GameState gs = MakeRaceCard(seed);
    const RaceRecord record = SimulateRace(gs, LateMoney::Take);
    photoKinds.insert(record.photo.kind);
    for (int c = 1; c <= CALLS; ++c)
      lostJockey = lostJockey || record.calls[c].lostJockey != 0;
    upheld = upheld || record.inquiry.upheld;
    noFoul = noFoul || (record.inquiry.lodged && !record.inquiry.upheld);
  }
  EXPECT_EQ(photoKinds, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(lostJockey);
  EXPECT_TRUE(upheld);
  EXPECT_TRUE(noFoul);
}

// The screen plays back what the simulation decided: the same draws, the
// same result, and the screen's own state left as the last call showed it.
TEST(HeadlessRace, IsTheSameRaceTheScreenShows) {
  for (std::uint64_t seed : {3u, 77u, 1234u}) {
    GameState onScreen = MakeRaceCard(seed);
    GameState headless = onScreen;
    {
      testing::ScreenTest test;
      RunRace(onScreen);
    }
    const RaceRecord record = SimulateRace(headless, LateMoney::Take);
    EXPECT_EQ(onScreen.rng.drawCount(), headless.rng.drawCount()) << seed;
    EXPECT_EQ(onScreen.winPool, headless.winPool) << seed;
    EXPECT_EQ(onScreen.oddsText, headless.oddsText) << seed;
    EXPECT_EQ(onScreen.oddsDecimalText, headless.oddsDecimalText) << seed;
    EXPECT_EQ(onScreen.finishOrder, headless.finishOrder) << seed;
    EXPECT_EQ(onScreen.todayCallPos, headless.todayCallPos) << seed;
    EXPECT_EQ(onScreen.todayCallLen, headless.todayCallLen) << seed;
    EXPECT_EQ(onScreen.callMargin, headless.callMargin) << seed;
    EXPECT_EQ(onScreen.finalTime, headless.finalTime) << seed;
    EXPECT_EQ(onScreen.todayRating, headless.todayRating) << seed;
    EXPECT_EQ(onScreen.callPhrase, headless.callPhrase) << seed;
    EXPECT_EQ(onScreen.currentPlayer, headless.currentPlayer) << seed;
    EXPECT_EQ(onScreen.screen.shownOrder, record.calls[CALLS].order) << seed;
  }
}

// The race run for its order alone, as the real track's chance estimate runs
// it thousands of times on one race state: race after race the same order,
// the same positions at the calls, and the same draws as the whole race, on
// both tracks and through every kind of incident.
TEST(HeadlessRace, RunForItsOrderAloneIsTheSameRace) {
  for (Track track : {Track::Classic, Track::Real}) {
    std::set<int> photoKinds;
    int lostJockeys = 0;
    int upheld = 0;
    for (std::uint64_t seed : {5u, 404u, 9001u}) {
      SCOPED_TRACE("card " + std::to_string(seed));
      GameState whole = MakeRaceCard(seed);
      whole.track = track;
      GameState alone = whole;
      RaceState again;
      again.orderOnly = true;
      for (int n = 0; n < 400; ++n) {
        RaceState race;
        DecideRace(whole, whole, whole, whole, whole, race);
        DecideRace(alone, alone, alone, alone, alone, again);
        ASSERT_EQ(alone.finishOrder, whole.finishOrder) << "race " << n;
        for (int c = 1; c < CALLS; ++c)
          ASSERT_EQ(alone.todayCallPos[c], whole.todayCallPos[c]) << "race " << n << ", call " << c;
        ASSERT_EQ(alone.rng.drawCount(), whole.rng.drawCount()) << "race " << n;
        photoKinds.insert(race.record.photo.kind);
        for (int c = 1; c <= CALLS; ++c)
          lostJockeys += race.record.calls[c].lostJockey != 0;
        upheld += race.record.inquiry.upheld;
      }
      EXPECT_EQ(alone.rng.Draw(1000000), whole.rng.Draw(1000000)) << "the streams go on alike";
    }
    EXPECT_GT(photoKinds.size(), 2u) << TrackName(track);
    EXPECT_GT(lostJockeys, 0) << TrackName(track);
    EXPECT_GT(upheld, 0) << TrackName(track);
  }
}

// Taking the late money is the tote's update with betting closed, before the
// race; a tool that has made that update itself skips it.
TEST(HeadlessRace, TheLateMoneyIsTheToteUpdateBeforeTheRace) {
  const GameState card = MakeRaceCard(55);
  GameState taken = card;
  SimulateRace(taken, LateMoney::Take);
  GameState byHand = card;
  UpdateTotePools(byHand, byHand, byHand, byHand);
  SimulateRace(byHand, LateMoney::Skip);
  EXPECT_EQ(taken.rng.drawCount(), byHand.rng.drawCount());
  EXPECT_EQ(taken.winPool, byHand.winPool);
  EXPECT_EQ(taken.oddsText, byHand.oddsText);
  EXPECT_EQ(taken.finishOrder, byHand.finishOrder);
  EXPECT_EQ(taken.todayCallLen, byHand.todayCallLen);
  EXPECT_EQ(taken.finalTime, byHand.finalTime);

  GameState skipped = card;
  SimulateRace(skipped, LateMoney::Skip);
  EXPECT_EQ(skipped.winPool, card.winPool);
  EXPECT_EQ(skipped.oddsText, card.oddsText);
  EXPECT_NE(taken.winPool, card.winPool);
}

}  // namespace
}  // namespace torvale

// A race shown again from its record: frame for frame, wait for wait and
// tone for tone what its first showing was, with the same keys taken the
// same way, and nothing of the race decided, drawn or priced again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "race/race.h"
#include "race/race_fixture.h"
#include "race/race_internal.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::FirstDifference;
using testing::MakeRaceCard;

// One showing of a race, told from its own start on the virtual clock.
struct Showing {
  std::vector<int> waits;
  std::vector<std::string> frames;                  // the screen as each wait began
  std::vector<std::pair<std::int64_t, int>> tones;  // (ms from the start, hz; 0 off)
  std::vector<std::int64_t> rests;                  // the speaker put to rest
  std::string left;                                 // the screen it ends on
  std::int64_t length = 0;
};

Showing Film(VirtualConsole& screen, const std::function<void()>& show) {
  const std::int64_t start = screen.clockMs();
  const std::size_t waits = screen.delays().size();
  const std::size_t tones = screen.tones().size();
  const std::size_t rests = screen.speakerRests().size();
  Showing s;
  screen.onDelay = [&](int) { s.frames.push_back(testing::ScreenCells(screen)); };
  show();
  screen.onDelay = nullptr;
  s.waits.assign(screen.delays().begin() + static_cast<std::ptrdiff_t>(waits),
                 screen.delays().end());
  for (std::size_t i = tones; i < screen.tones().size(); ++i)
    s.tones.emplace_back(screen.tones()[i].atMs - start, screen.tones()[i].hz);
  for (std::size_t i = rests; i < screen.speakerRests().size(); ++i)
    s.rests.push_back(screen.speakerRests()[i] - start);
  s.left = testing::ScreenCells(screen);
  s.length = screen.clockMs() - start;
  return s;
}

void ExpectSameShowing(const Showing& again, const Showing& first) {
  ASSERT_FALSE(first.frames.empty());
  EXPECT_EQ(again.waits, first.waits);
  ASSERT_EQ(again.frames.size(), first.frames.size());
  for (std::size_t i = 0; i < first.frames.size(); ++i)
    ASSERT_EQ(FirstDifference(again.frames[i], first.frames[i]), "") << "the frame of wait " << i;
  EXPECT_EQ(again.tones, first.tones);
  EXPECT_EQ(again.rests, first.rests);
  EXPECT_EQ(FirstDifference(again.left, first.left), "");
  EXPECT_EQ(again.length, first.length);
}

// Everything of the race and the tote that a showing could have changed.
void ExpectRaceUntouched(const GameState& now, const GameState& before) {
  EXPECT_EQ(now.rng.drawCount(), before.rng.drawCount());
  EXPECT_EQ(now.oddsText, before.oddsText);
  EXPECT_EQ(now.oddsDecimalText, before.oddsDecimalText);
  EXPECT_EQ(now.oddsValue, before.oddsValue);
  EXPECT_EQ(now.winPool, before.winPool);
  EXPECT_EQ(now.placePool, before.placePool);
  EXPECT_EQ(now.showPool, before.showPool);
  EXPECT_EQ(now.exactaPool, before.exactaPool);
  EXPECT_EQ(now.finishOrder, before.finishOrder);
  EXPECT_EQ(now.todayCallPos, before.todayCallPos);
  EXPECT_EQ(now.todayCallLen, before.todayCallLen);
  EXPECT_EQ(now.callMargin, before.callMargin);
  EXPECT_EQ(now.callPhrase, before.callPhrase);
  EXPECT_EQ(now.finalTime, before.finalTime);
  EXPECT_EQ(now.winningTime, before.winningTime);
  EXPECT_EQ(now.todayRating, before.todayRating);
  EXPECT_EQ(now.screen.shownOrder, before.screen.shownOrder);
  EXPECT_EQ(now.screen.shownSlot, before.screen.shownSlot);
}

// A card whose race has every incident a race can show: a slow break, a
// lost jockey, a photo and a foul lodged.
GameState CardWithEveryIncident(char colorMonitor) {
  for (std::uint64_t seed = 1; seed < 100000; ++seed) {
    GameState gs = MakeRaceCard(seed, colorMonitor);
    GameState trial = gs;
    const RaceRecord record = SimulateRace(trial, LateMoney::Take);
    bool lostJockey = false;
    for (int c = 1; c <= CALLS; ++c)
      lostJockey = lostJockey || record.calls[c].lostJockey != 0;
    if (record.calls[1].slowBreak != 0 && lostJockey && record.photo.kind != 0 &&
        record.inquiry.lodged)
      return gs;
  }
  ADD_FAILURE() << "no card with every incident";
  return MakeRaceCard(1, colorMonitor);
}

TEST(RaceAgain, ShowsTheFramesWaitsAndSoundsOfTheFirstShowingAndChangesNothing) {
  for (const char colorMonitor : {'Y', 'N'})
    for (const char soundOn : {'Y', 'N'}) {
      SCOPED_TRACE(std::string("colour ") + colorMonitor + ", sound " + soundOn);
      GameState gs = CardWithEveryIncident(colorMonitor);
      gs.soundOn = soundOn;
      testing::ScreenTest test;
      const GameState beforeTheRace = gs;
      RaceRecord record;
      const Showing first = Film(test.screen, [&] { record = RunRace(gs); });
      // The late money moved the prices: the list showed both.
      EXPECT_EQ(record.oddsAtTheGate, beforeTheRace.oddsText);
      EXPECT_EQ(record.finalOdds, gs.oddsText);
      EXPECT_NE(record.finalOdds, record.oddsAtTheGate);
      const GameState afterTheRace = gs;

      const Showing again = Film(test.screen, [&] { ShowRaceAgain(gs, record); });
      ExpectSameShowing(again, first);
      ExpectRaceUntouched(gs, afterTheRace);
      EXPECT_EQ(first.tones.empty(), soundOn == 'N');

      // And once more: the record is not used up.
      const Showing third = Film(test.screen, [&] { ShowRaceAgain(gs, record); });
      ExpectSameShowing(third, first);
      ExpectRaceUntouched(gs, afterTheRace);
    }
}

// Whatever the race took from the keyboard, the race shown again takes in
// the same way: F hurries it (the FAST mark with it), F again gives it back
// its pace, S at the bugle switches the sound off, other keys are dropped.
TEST(RaceAgain, TakesTheKeysAsTheRaceTookThem) {
  struct Case {
    const char* name;
    char soundOn;
    bool fastDay;
    const char* typedAhead;
    std::int64_t fAtMs;  // F pressed this far into the showing (0: never)
  };
  const Case cases[] = {
      {"no key", 'N', false, "", 0},
      {"F before the start", 'N', false, "F", 0},
      {"F late in the race", 'N', false, "", 140000},
      {"F twice", 'N', false, "F", 20000},
      {"other keys", 'N', false, "x?*V", 0},
      {"a --fast day, F gives the pace back", 'N', true, "", 30000},
      {"S at the bugle", 'Y', false, "S", 0},
      {"F at the bugle", 'Y', false, "F", 0},
      {"S then F at the bugle", 'Y', false, "SF", 30000},
  };
  GameState card = CardWithEveryIncident('Y');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card.soundOn = c.soundOn;
    card.hurryEveryRace = c.fastDay;
    const auto keys = [&](VirtualConsole& screen) {
      screen.TypeAhead(c.typedAhead);
      if (c.fAtMs > 0) screen.PressAt(screen.clockMs() + c.fAtMs, "F");
    };

    // The first showing with these keys.
    GameState pressed = card;
    testing::ScreenTest firstTest;
    keys(firstTest.screen);
    const Showing first = Film(firstTest.screen, [&] { RunRace(pressed); });

    // The same race hurried by F, then shown again with the keys: it
    // starts again at the day's pace.
    GameState gs = card;
    testing::ScreenTest test;
    test.screen.TypeAhead("F");
    const RaceRecord record = RunRace(gs);
    ASSERT_NE(gs.screen.raceHurried, c.fastDay);
    const GameState afterTheRace = gs;
    keys(test.screen);
    const Showing again = Film(test.screen, [&] { ShowRaceAgain(gs, record); });

    ExpectSameShowing(again, first);
    EXPECT_LT(c.fAtMs, first.length);  // the press came while the race was shown
    EXPECT_EQ(gs.soundOn, pressed.soundOn);
    EXPECT_EQ(gs.screen.raceHurried, pressed.screen.raceHurried);
    EXPECT_EQ(test.screen.keysLeft(), 0u);
    GameState expected = afterTheRace;
    expected.soundOn = gs.soundOn;
    ExpectRaceUntouched(gs, expected);
  }
}

TEST(RaceAgain, AHurriedShowingShowsTheFastMarkAndTheSameScreens) {
  GameState gs = CardWithEveryIncident('Y');
  gs.soundOn = 'N';
  testing::ScreenTest test;
  const RaceRecord record = RunRace(gs);
  const Showing first = Film(test.screen, [&] { ShowRaceAgain(gs, record); });
  test.screen.TypeAhead("F");
  const Showing hurried = Film(test.screen, [&] { ShowRaceAgain(gs, record); });

  // The wait before the approach keeps its length, every later one is a
  // quarter as long, and the screens are the same but for the mark.
  ASSERT_EQ(hurried.waits.size(), first.waits.size());
  EXPECT_EQ(hurried.waits[0], first.waits[0]);
  for (std::size_t i = 1; i < first.waits.size(); ++i)
    ASSERT_EQ(hurried.waits[i], (first.waits[i] + 2) / 4) << "wait " << i;
  const auto mark = [](const std::string& frame) {
    const std::size_t at = 3 * ((HURRY_MARK_ROW - 1) * SCREEN_COLUMNS + HURRY_MARK_COLUMN - 1);
    return std::string{frame[at], frame[at + 3], frame[at + 6], frame[at + 9]};
  };
  const auto withoutMark = [](std::string frame) {
    const std::size_t at = 3 * ((HURRY_MARK_ROW - 1) * SCREEN_COLUMNS + HURRY_MARK_COLUMN - 1);
    return frame.erase(at, 12);
  };
  for (std::size_t i = 1; i < first.frames.size(); ++i) {
    ASSERT_EQ(mark(hurried.frames[i]), "FAST") << "wait " << i;
    ASSERT_EQ(FirstDifference(withoutMark(hurried.frames[i]), withoutMark(first.frames[i])), "")
        << "wait " << i;
  }
  EXPECT_EQ(mark(hurried.left), "    ");
  EXPECT_EQ(FirstDifference(withoutMark(hurried.left), withoutMark(first.left)), "");
}

}  // namespace
}  // namespace torvale

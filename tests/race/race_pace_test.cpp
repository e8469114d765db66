// The race's pace on the virtual screen: F hurries a race from the
// approach to the gate to the official result, F again gives it back its
// own pace, and the race shown is the same either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "race/race.h"
#include "race/race_fixture.h"
#include "race/race_internal.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::MakeRaceCard;

constexpr int MARK_COLUMN = HURRY_MARK_COLUMN;
constexpr int MARK_ROW = HURRY_MARK_ROW;

int Quarter(int ms) { return (ms + 2) / 4; }

// Every cell of the screen, its character and its colour, apart from the
// mark's own four cells.
std::string Snapshot(const VirtualConsole& screen) {
  std::string s;
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      if (row == MARK_ROW && column >= MARK_COLUMN && column < MARK_COLUMN + 4) continue;
      const Cell& cell = screen.CellAt(column, row);
      s += static_cast<char>(cell.ch);
      s += static_cast<char>('A' + screen.ColourAt(column, row));
      s += static_cast<char>('0' + cell.bg);
    }
  return s;
}

// One race on the virtual screen, watched at every wait.
struct Watched {
  std::vector<int> delays;
  std::vector<std::int64_t> startsAt;  // the clock as each wait began
  std::vector<std::string> screens;    // the screen as each wait began
  std::vector<std::string> marks;      // the mark's cells then
  std::string finalScreen;
  std::string finalMark;
  std::int64_t endsAt = 0;
  std::size_t keysLeft = 0;
  GameState gs;
};

// With sound on the bugle plays first and takes its keys between its bars.
// `looked` picks the waits whose screens are kept (all when none is given).
Watched Watch(GameState gs, const std::function<void(VirtualConsole&)>& script = {},
              const std::function<bool(std::size_t)>& looked = {}) {
  testing::ScreenTest test;
  VirtualConsole& screen = test.screen;
  if (script) script(screen);
  Watched w;
  screen.onDelay = [&](int) {
    w.startsAt.push_back(screen.clockMs());
    const std::size_t wait = w.startsAt.size() - 1;
    w.screens.push_back(!looked || looked(wait) ? Snapshot(screen) : std::string());
    w.marks.push_back(screen.TextAt(MARK_COLUMN, MARK_ROW, 4));
  };
  RunRace(gs);
  w.delays = screen.delays();
  w.finalScreen = Snapshot(screen);
  w.finalMark = screen.TextAt(MARK_COLUMN, MARK_ROW, 4);
  w.endsAt = screen.clockMs();
  w.keysLeft = screen.keysLeft();
  w.gs = gs;
  return w;
}

// A card whose race has a photo and a foul lodged, so that every kind of
// wait of a race comes up.
GameState CardWithPhotoAndFoul() {
  for (std::uint64_t seed = 1;; ++seed) {
    GameState gs = MakeRaceCard(seed);
    gs.soundOn = 'N';
    GameState trial = gs;
    const RaceRecord record = SimulateRace(trial, LateMoney::Take);
    if (record.photo.kind != 0 && record.inquiry.lodged) return gs;
  }
}

void ExpectSameRace(const GameState& a, const GameState& b) {
  EXPECT_EQ(a.rng.drawCount(), b.rng.drawCount());
  EXPECT_EQ(a.oddsText, b.oddsText);
  EXPECT_EQ(a.finishOrder, b.finishOrder);
  EXPECT_EQ(a.todayCallPos, b.todayCallPos);
  EXPECT_EQ(a.callMargin, b.callMargin);
  EXPECT_EQ(a.callPhrase, b.callPhrase);
  EXPECT_EQ(a.finalTime, b.finalTime);
}

TEST(RacePace, AHurriedRaceShowsTheSameRaceInAQuarterOfTheTime) {
  for (std::uint64_t seed : {3u, 77u}) {
    SCOPED_TRACE("card " + std::to_string(seed));
    GameState card = MakeRaceCard(seed);
    card.soundOn = 'N';
    const Watched normal = Watch(card);
    card.hurryEveryRace = true;
    const Watched hurried = Watch(card);

    // The wait before the approach to the gate keeps its length; every
    // wait from the approach on is a quarter as long.
    ASSERT_EQ(hurried.delays.size(), normal.delays.size());
    EXPECT_EQ(hurried.delays[0], normal.delays[0]);
    for (std::size_t i = 1; i < normal.delays.size(); ++i)
      ASSERT_EQ(hurried.delays[i], Quarter(normal.delays[i])) << "wait " << i;
    EXPECT_LT(hurried.endsAt, normal.endsAt / 3);

    // The same screen at every step, the mark apart, and the same result.
    EXPECT_EQ(hurried.screens, normal.screens);
    EXPECT_EQ(hurried.finalScreen, normal.finalScreen);
    ExpectSameRace(hurried.gs, normal.gs);

    // The mark shows from the approach text to the result, and never at the
    // race's own pace.
    EXPECT_EQ(hurried.marks[0], "    ");
    for (std::size_t i = 1; i < hurried.marks.size(); ++i)
      ASSERT_EQ(hurried.marks[i], "FAST") << "wait " << i;
    EXPECT_EQ(hurried.finalMark, "    ");
    for (const std::string& mark : normal.marks)
      ASSERT_EQ(mark, "    ");
    EXPECT_EQ(normal.finalMark, "    ");
  }
}

TEST(RacePace, FInTheMiddleOfAWaitHurriesWhatIsLeftOfItAndFAgainSlowsIt) {
  GameState card = CardWithPhotoAndFoul();
  const Watched normal = Watch(card);
  std::size_t photo = 0;
  while (normal.delays[photo] != 10000)
    ++photo;
  const std::int64_t t0 = normal.startsAt[photo];

  // Two seconds into the photo F: the other eight take two. One second
  // later F again: the four that are left run at the race's pace.
  const Watched w = Watch(card, [&](VirtualConsole& screen) {
    screen.PressAt(t0 + 2000, "F");
    screen.PressAt(t0 + 3000, "f");
  });
  const std::vector<int> before(normal.delays.begin(), normal.delays.begin() + photo);
  EXPECT_EQ(std::vector<int>(w.delays.begin(), w.delays.begin() + photo), before);
  EXPECT_EQ(std::vector<int>(w.delays.begin() + photo, w.delays.begin() + photo + 3),
            (std::vector<int>{2000, 1000, 4000}));
  EXPECT_EQ(std::vector<int>(w.delays.begin() + photo + 3, w.delays.end()),
            std::vector<int>(normal.delays.begin() + photo + 1, normal.delays.end()));
  EXPECT_EQ(w.endsAt, normal.endsAt - 3000);
  EXPECT_EQ(w.marks[photo], "    ");
  EXPECT_EQ(w.marks[photo + 1], "FAST");
  EXPECT_EQ(w.marks[photo + 2], "    ");
  EXPECT_EQ(w.finalScreen, normal.finalScreen);
  ExpectSameRace(w.gs, normal.gs);
}

// The mark is written in the middle of whatever the race is drawing: in
// the final odds' colour, after a cleared row the verdict is written on,
// between a move's blank and its number. Wherever F comes, the race goes
// on drawing exactly what it would have drawn.
TEST(RacePace, FAtAnyWaitLeavesTheRaceDrawingWhatItWouldHaveDrawn) {
  GameState card = CardWithPhotoAndFoul();
  card.colorMonitor = 'Y';
  const Watched normal = Watch(card);
  for (std::size_t i = 1; i < normal.delays.size(); ++i) {
    SCOPED_TRACE("F during wait " + std::to_string(i) + " of " + std::to_string(normal.delays[i]) +
                 " ms");
    // The press splits wait i in two; the next few screens are looked at.
    const auto next = [&](std::size_t k) { return k >= i + 2 && k <= i + 5; };
    const Watched w = Watch(
        card, [&](VirtualConsole& screen) { screen.PressAt(normal.startsAt[i] + 1, "F"); }, next);
    // The waits after the press are hurried ones; the screens they begin
    // with are those of the race at its own pace.
    ASSERT_EQ(w.delays.size(), normal.delays.size() + 1);
    for (std::size_t k = i + 1; k < normal.delays.size(); ++k) {
      ASSERT_EQ(w.delays[k + 1], Quarter(normal.delays[k]));
      if (next(k + 1)) {
        ASSERT_EQ(w.screens[k + 1], normal.screens[k]);
      }
      ASSERT_EQ(w.marks[k + 1], "FAST");
    }
    ASSERT_EQ(w.finalScreen, normal.finalScreen);
    ASSERT_EQ(w.finalMark, "    ");
  }
}

struct KeysCase {
  const char* name;
  char soundOn;
  const char* pressedBefore;  // typed ahead of the race
  bool hurried;
  char soundAfter;
};

// Keys pressed before the race, while the bugle plays or while the field
// runs: F counts, S only as the bugle's, every other key goes.
TEST(RacePace, OnlyFCountsAndSStaysTheBuglesKey) {
  const KeysCase cases[] = {
      {"other keys are dropped", 'N', "xS?*", false, 'N'},
      {"f in either case", 'N', "f", true, 'N'},
      {"F twice is the race's own pace", 'N', "FxF", false, 'N'},
      {"S at the bugle switches sound off", 'Y', "S", false, 'N'},
      {"F at the bugle hurries the race", 'Y', "F", true, 'Y'},
      {"S, then F for the race", 'Y', "SF", true, 'N'},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameState card = MakeRaceCard(5);
    card.soundOn = c.soundOn;
    const Watched w =
        Watch(card, [&](VirtualConsole& screen) { screen.TypeAhead(c.pressedBefore); });
    bool hurriedPhoto = false, photoAtPace = false;
    for (int ms : w.delays) {
      hurriedPhoto = hurriedPhoto || ms == Quarter(10000);
      photoAtPace = photoAtPace || ms == 10000;
    }
    EXPECT_EQ(hurriedPhoto, c.hurried);
    EXPECT_EQ(photoAtPace, !c.hurried);
    EXPECT_EQ(w.gs.soundOn, c.soundAfter);
    EXPECT_EQ(w.keysLeft, 0u);
  }
}

// F hurries one race (or gives it its own pace); the next one starts at
// the day's pace again: its own, or hurried for a day played with --fast.
TEST(RacePace, EveryRaceStartsAtTheDaysPace) {
  for (const bool fastDay : {false, true}) {
    SCOPED_TRACE(fastDay ? "torvale --fast" : "torvale");
    testing::ScreenTest test;
    GameState gs = MakeRaceCard(9);
    gs.soundOn = 'N';
    gs.hurryEveryRace = fastDay;
    std::vector<int> photoWaits;
    test.screen.onDelay = [&](int ms) {
      if (ms == 10000 || ms == Quarter(10000)) photoWaits.push_back(ms);
    };
    test.screen.TypeAhead("F");
    RunRace(gs);
    RunRace(gs);
    const int hurried = Quarter(10000);
    EXPECT_EQ(photoWaits,
              fastDay ? (std::vector<int>{10000, hurried}) : (std::vector<int>{hurried, 10000}));
  }
}

}  // namespace
}  // namespace torvale

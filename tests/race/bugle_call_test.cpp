// The bugle call: its notes as the speaker gets them, and the S key that
// switches sound off between the bars.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "race/race.h"
#include "race/race_internal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::MakeGameState;
using testing::ScreenTest;

struct Note {
  int hz;
  int onMs;
  int offMs;
};

// The call to the post, note by note (C 262, F 349, A 440, high C 523).
const std::vector<Note> TUNE = {
    {262, 175, 15},                     // bar 1
    {349, 175, 15},  {440, 175, 100},   // bar 2
    {523, 175, 175}, {523, 125, 125},   // bar 3
    {523, 225, 100}, {440, 175, 175},   // bar 4
    {440, 125, 125}, {440, 225, 100},   // bar 5
    {349, 225, 35},  {440, 225, 35},    // bar 6
    {349, 225, 100}, {262, 450, 300},   // bar 7
    {262, 175, 15},  {349, 175, 15},    // bar 8
    {440, 175, 100}, {523, 150, 175},   // bar 9
    {523, 100, 125}, {523, 200, 100},   // bar 10
    {440, 200, 25},  {349, 200, 25},    // bar 11
    {262, 150, 175}, {262, 100, 120},   // bar 12
    {262, 200, 100}, {349, 550, 1000},  // bar 13
};

std::int64_t Length(int notes) {
  std::int64_t ms = 0;
  for (int i = 0; i < notes; ++i)
    ms += TUNE[static_cast<std::size_t>(i)].onMs + TUNE[static_cast<std::size_t>(i)].offMs;
  return ms;
}

TEST(BugleCall, PlaysEveryNoteForItsTimeThenItsSilence) {
  ScreenTest st;
  GameState gs = MakeGameState();
  PlayBugleCall(gs, gs.screen);

  const std::vector<ToneEvent>& tones = st.screen.tones();
  ASSERT_EQ(tones.size(), 2 * TUNE.size());
  std::int64_t at = 0;
  for (std::size_t i = 0; i < TUNE.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "note " << i + 1);
    EXPECT_EQ(tones[2 * i].hz, TUNE[i].hz);
    EXPECT_EQ(tones[2 * i].atMs, at);
    EXPECT_EQ(tones[2 * i + 1].hz, 0);
    EXPECT_EQ(tones[2 * i + 1].atMs, at + TUNE[i].onMs);
    at += TUNE[i].onMs + TUNE[i].offMs;
  }
  EXPECT_EQ(st.screen.clockMs(), at);
  EXPECT_EQ(gs.soundOn, 'Y');
}

struct KeyCase {
  const char* name;
  char colorMonitor;
  int afterNote;  // the key is pressed when this note ends; 0 = before the tune
  const char* keys;
  int notesPlayed;
  bool soundOff;
  char keyLeft;  // gs.screen.key afterwards
};

const KeyCase KEY_CASES[] = {
    {"no key", 'Y', 0, "", 25, false, ' '},
    {"S before the first bar", 'Y', 0, "S", 0, true, ' '},
    {"s in the middle of bar 3 stops it after bar 3", 'Y', 4, "s", 5, true, ' '},
    {"S during the last note is still heard", 'Y', 25, "S", 25, true, ' '},
    {"another key stays for the caller", 'Y', 2, "x", 25, false, 'X'},
    {"one key a bar: x, then S before bar 2", 'Y', 0, "xS", 1, true, ' '},
    {"SOUND OFF is red on monochrome too", 'N', 1, "S", 1, true, ' '},
};

TEST(BugleCall, SoundKeyBetweenTheBars) {
  for (const KeyCase& c : KEY_CASES) {
    SCOPED_TRACE(c.name);
    ScreenTest st;
    VirtualConsole& screen = st.screen;
    GameState gs = MakeGameState(c.colorMonitor);
    if (c.afterNote == 0) screen.Keys(c.keys);
    bool pressed = c.afterNote == 0;
    std::vector<std::string> messages;
    screen.onDelay = [&](int ms) {
      // A note has ended when its tone-off is in the log and its pause begins.
      const std::size_t ended = screen.tones().size() / 2;
      if (!pressed && screen.tones().size() % 2 == 0 &&
          ended == static_cast<std::size_t>(c.afterNote)) {
        pressed = true;
        screen.Keys(c.keys);
      }
      if (ms == 1000 && screen.TextAt(70, 13, 9) == "SOUND OFF") {
        messages.push_back(screen.TextAt(70, 13, 11));
        EXPECT_EQ(screen.ColourAt(70, 13), 12);
      }
    };

    PlayBugleCall(gs, gs.screen);

    EXPECT_EQ(screen.tones().size(), 2U * static_cast<std::size_t>(c.notesPlayed));
    EXPECT_EQ(messages.size(), c.soundOff ? 1U : 0U);
    EXPECT_EQ(gs.soundOn, c.soundOff ? 'N' : 'Y');
    EXPECT_EQ(gs.screen.key, c.keyLeft);
    EXPECT_EQ(screen.clockMs(), Length(c.notesPlayed) + (c.soundOff ? 1000 : 0));
    // S puts the speaker to rest at once, before the message's wait.
    const std::vector<std::int64_t> rests =
        c.soundOff ? std::vector<std::int64_t>{Length(c.notesPlayed)} : std::vector<std::int64_t>{};
    EXPECT_EQ(screen.speakerRests(), rests);
    EXPECT_EQ(screen.TextAt(70, 13, 11), std::string(11, ' '));  // the message has gone
    EXPECT_EQ(screen.keysLeft(), 0U);
  }
}

// A hurried race has a hurried call: the same notes, each a quarter as
// long; F between the bars switches the pace of the call and of the race
// after it (FAST under the track at once); where no sound device is found
// the call takes no time, its keys still looked for between the bars.
TEST(BugleCall, HurriedByFAndFastAndNotWaitedForWithoutADevice) {
  struct Case {
    const char* name;
    bool fastDay;
    bool device;
    int fAfterNote;  // F is pressed when this note ends; -1: never
    bool hurriedAfter;
  };
  const Case cases[] = {
      {"--fast", true, true, -1, true},
      {"F before the first bar", false, true, 0, true},
      {"F after bar 2, the rest hurried", false, true, 3, true},
      {"F on a --fast day: its own pace again", true, true, 0, false},
      {"no sound device", false, false, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenTest st;
    VirtualConsole& screen = st.screen;
    screen.soundDevice = c.device;
    GameState gs = MakeGameState();
    gs.screen.raceHurried = c.fastDay;
    if (c.fAfterNote == 0) screen.Keys("F");
    std::string markAtTheEnd;
    screen.onDelay = [&](int) {
      if (c.fAfterNote > 0 && screen.tones().size() == 2U * static_cast<std::size_t>(c.fAfterNote))
        screen.Keys("F");
    };
    PlayBugleCall(gs, gs.screen);
    EXPECT_EQ(gs.screen.raceHurried, c.hurriedAfter);
    EXPECT_EQ(screen.TextAt(HURRY_MARK_COLUMN, HURRY_MARK_ROW, 4),
              c.hurriedAfter && c.fAfterNote >= 0 ? "FAST" : "    ");
    EXPECT_EQ(gs.soundOn, 'Y');
    EXPECT_EQ(screen.keysLeft(), 0U);
    // Every note is played, at its pitch, whatever the pace.
    const std::vector<ToneEvent>& tones = screen.tones();
    ASSERT_EQ(tones.size(), 2 * TUNE.size());
    for (std::size_t i = 0; i < TUNE.size(); ++i)
      EXPECT_EQ(tones[2 * i].hz, TUNE[i].hz) << "note " << i + 1;

    std::int64_t expected = 0;
    const bool hurriedFrom0 = c.fastDay != (c.fAfterNote == 0);
    for (std::size_t i = 0; i < TUNE.size(); ++i) {
      if (!c.device) break;
      // Note 3 ends bar 2: F is seen before bar 3, so from note 4 on.
      const bool hurried =
          hurriedFrom0 || (c.fAfterNote > 0 && static_cast<int>(i) >= c.fAfterNote);
      const int on = hurried ? (TUNE[i].onMs + 2) / 4 : TUNE[i].onMs;
      const int off = hurried ? (TUNE[i].offMs + 2) / 4 : TUNE[i].offMs;
      expected += on + off;
    }
    EXPECT_EQ(screen.clockMs(), expected);
  }
}

}  // namespace
}  // namespace torvale

// The bugle call before the start: the call to the post, thirteen bars,
// with the S and F keys listened for between the bars.
#include <array>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/console.h"
#include "shell/sound.h"

namespace torvale {

namespace {

struct BugleNote {
  double frequency;  // Hz; 0 marks an unused place in a bar
  int onMs;
  int offMs;
};

using BugleBar = std::array<BugleNote, 2>;

constexpr double C = 261.63;
constexpr double F = 349.23;
constexpr double A = 440.0;
constexpr double C2 = 523.25;  // the C an octave up

// clang-format off
constexpr std::array<BugleBar, 13> BUGLE_CALL = {{
    /*  1 */ {{{C, 175, 15}}},
    /*  2 */ {{{F, 175, 15},   {A, 175, 100}}},
    /*  3 */ {{{C2, 175, 175}, {C2, 125, 125}}},
    /*  4 */ {{{C2, 225, 100}, {A, 175, 175}}},
    /*  5 */ {{{A, 125, 125},  {A, 225, 100}}},
    /*  6 */ {{{F, 225, 35},   {A, 225, 35}}},
    /*  7 */ {{{F, 225, 100},  {C, 450, 300}}},
    /*  8 */ {{{C, 175, 15},   {F, 175, 15}}},
    /*  9 */ {{{A, 175, 100},  {C2, 150, 175}}},
    /* 10 */ {{{C2, 100, 125}, {C2, 200, 100}}},
    /* 11 */ {{{A, 200, 25},   {F, 200, 25}}},
    /* 12 */ {{{C, 150, 175},  {C, 100, 120}}},
    /* 13 */ {{{C, 200, 100},  {F, 550, 1000}}},
}};
// clang-format on

// A hurried race has a hurried call: the same notes, each a quarter as long.
// Where no sound device is to be had the tune is not waited through: the
// keys are still looked for between the bars, as a recorded day expects.
void PlayNote(const ScreenScratch& screen, const BugleNote& note) {
  Tone(static_cast<int>(Nearest(note.frequency)));
  if (!SoundDeviceFound()) {
    ToneOff();
    return;
  }
  Delay(AtRacePace(screen, note.onMs));
  ToneOff();
  Delay(AtRacePace(screen, note.offMs));
}

// S switches sound off; F hurries the call and the race after it (or gives
// both their own pace again).
void PollBugleKeys(Settings& settings, ScreenScratch& screen) {
  PollSoundKey(settings, screen);
  if (screen.key != 'F') return;
  SwitchRacePace(settings, screen);
  screen.key = ' ';
}

}  // namespace

void PlayBugleCall(Settings& settings, ScreenScratch& screen) {
  for (const BugleBar& bar : BUGLE_CALL) {
    // A player who has heard enough presses S; the tune stops at the bar.
    PollBugleKeys(settings, screen);
    if (settings.soundOn != 'Y') return;
    for (const BugleNote& note : bar)
      if (note.frequency > 0) PlayNote(screen, note);
  }
  PollBugleKeys(settings, screen);
}

}  // namespace torvale

// The race's pace: F hurries a race the players have seen often enough,
// its bugle call too, and F again gives it back its own pace.
//
// Only the waits change: the race is decided before it is shown, so a
// hurried race shows the same field, the same call and the same result.
// A key may come in the middle of a wait; the rest of that wait then runs
// at the new pace.
#include <string>
#include <string_view>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

constexpr int HURRY = 4;  // a hurried wait is a quarter as long
constexpr std::string_view HURRY_MARK = "FAST";

// The mark is written in passing, in the middle of whatever the race was
// writing, so the pen is put back as it was.
void ShowHurryMark(const Settings& settings, bool on) {
  KeepPen keep;
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  InColour(settings, colour::HEADING);
  WriteAt(HURRY_MARK_COLUMN, HURRY_MARK_ROW,
          on ? std::string(HURRY_MARK) : std::string(HURRY_MARK.size(), ' '));
}

// Every key pressed since the last look: F switches the pace, the rest are
// dropped, as they always were during a race.
void TakeRaceKeys(const Settings& settings, ScreenScratch& screen) {
  while (KeyPressed()) {
    if (UpperCase(ReadKey()) == 'F') SwitchRacePace(settings, screen);
  }
}

}  // namespace

void SwitchRacePace(const Settings& settings, ScreenScratch& screen) {
  screen.raceHurried = !screen.raceHurried;
  ShowHurryMark(settings, screen.raceHurried);
}

int AtRacePace(const ScreenScratch& screen, int ms) {
  return screen.raceHurried ? (ms + HURRY / 2) / HURRY : ms;
}

void OpenRacePace(const Settings& settings, const ScreenScratch& screen) {
  if (screen.raceHurried) ShowHurryMark(settings, true);
}

void RaceWait(const Settings& settings, ScreenScratch& screen, int ms) {
  int left = ms;  // at the race's own pace
  for (;;) {
    TakeRaceKeys(settings, screen);
    const int wanted = AtRacePace(screen, left);
    if (wanted <= 0) return;
    const int waited = DelayUntilKeyPressed(wanted);
    if (waited >= wanted) return;
    left -= screen.raceHurried ? waited * HURRY : waited;
  }
}

void CloseRacePace(const Settings& settings, const ScreenScratch& screen) {
  if (screen.raceHurried) ShowHurryMark(settings, false);
}

}  // namespace torvale

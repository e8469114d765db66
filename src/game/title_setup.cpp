// The title picture and the setup screen for the colour and sound settings.
#include <string>

#include "game/game_cycle.h"
#include "shell/console.h"
#include "shell/sound.h"
#include "shell/track_picture.h"
#include "shell/track_rules.h"

namespace torvale {

namespace {

// The answer to a Y/N setting: only Y switches it on.
char YesOrNo(char key) { return UpperCase(key) == 'Y' ? 'Y' : 'N'; }

void DrawSetting(int row, std::string_view question, char value, std::string_view on,
                 std::string_view off) {
  GotoXY(3, row);
  ClearToEol();
  Write(question);
  WriteAt(56, row, value == 'Y' ? on : off);
  WriteAt(46, row, std::string_view(&value, 1));
}

}  // namespace

void ShowTitle() {
  // No colour is set here, not even the picture's own (those are the race
  // screen's): the title keeps the terminal's current colours.
  ClearScreen();
  for (const PictureRun& run : TRACK_PICTURE) {
    GotoXY(run.firstColumn, run.row);
    Write(std::string(static_cast<std::size_t>(run.lastColumn - run.firstColumn + 1),
                      static_cast<char>(run.ch)));
  }
  WriteAt(3, 3, "    TORVALE");
  SetCursorVisible(false);
  WriteAt(30, 21, "Press Any To Continue");
  ReadKey();
}

void RunSetup(Settings& settings) {
  ClearScreen();
  WriteAt(32, 1, "SET UP PROGRAM");
  // A classic day's screen stays as it always was; another track may name
  // itself, on the row below the two settings.
  const std::string_view banner = RulesFor(settings.track).setupBanner;
  if (!banner.empty()) WriteAt(7, 7, banner);
  // So is a short card, on the row below.
  if (settings.lastRace < RACES_PER_DAY)
    WriteAt(7, 9,
            "A Short Card: The Day Ends After Race " + Num(settings.lastRace) +
                " (torvale --races " + Num(settings.lastRace) + ")");
  for (;;) {
    DrawSetting(3, "1.  Do You Have A Color Monitor ? Y/N     [ ]  ", settings.colorMonitor,
                "Color On", "Color Off");
    // Sound asked for where no sound device is found stays the setting (the
    // next machine may have one), but nothing is heard today: the screen
    // says so, and the race does not wait for its bugle.
    const bool unheard = settings.soundOn == 'Y' && !SoundDeviceFound();
    DrawSetting(5, "2.  Do You Want Sound ? Y/N               [ ]  ", settings.soundOn,
                unheard ? "Sound Off" : "Sound On", "Sound Off");
    GotoXY(56, 6);
    ClearToEol();
    if (unheard) Write("No Sound Device Found");
    SetCursorVisible(false);
    WriteAt(21, 25, "<X> To Exit Setup  or  Select To Change");
    GotoXY(46, 14);
    const char key = UpperCase(ReadKey());
    if (key == '1' || key == '2') {
      const int row = key == '1' ? 3 : 5;
      SetCursorVisible(true);
      GotoXY(46, row);
      const char answer = YesOrNo(ReadKey());
      (key == '1' ? settings.colorMonitor : settings.soundOn) = answer;
    } else if (key == 'X') {
      settings.wpsPayoutRate = 0.8;
      settings.exactaPayoutRate = 0.75;
      return;
    }
  }
}

void TitleAndSetup(Settings& settings) {
  ShowTitle();
  RunSetup(settings);
}

}  // namespace torvale

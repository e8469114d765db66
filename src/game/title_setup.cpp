// The title picture and the setup screen for the colour and sound settings.
#include <array>
#include <cstdint>

#include "game/game_cycle.h"
#include "shell/console.h"

namespace torvale {

namespace {

// The title's race track, as runs of one code page 437 character.
struct PictureRun {
  int row;
  int firstColumn;
  int lastColumn;
  std::uint8_t ch;
};

constexpr std::uint8_t LIGHT_SHADE = 176, DARK_SHADE = 178, LIGHT_VERTICAL = 179;
constexpr std::uint8_t V_DOUBLE_LEFT_SINGLE = 182, DOUBLE_VERTICAL = 186;
constexpr std::uint8_t DOUBLE_DOWN_LEFT = 187, DOUBLE_UP_LEFT = 188;
constexpr std::uint8_t V_DOUBLE_RIGHT_SINGLE = 199, DOUBLE_UP_RIGHT = 200;
constexpr std::uint8_t DOUBLE_DOWN_RIGHT = 201, DOUBLE_UP_HORIZONTAL = 202;
constexpr std::uint8_t DOUBLE_HORIZONTAL = 205, DOWN_SINGLE_HORIZONTAL_DOUBLE = 209;

constexpr std::array<PictureRun, 56> TITLE_PICTURE = {{
    {1, 30, 30, DOUBLE_DOWN_RIGHT},
    {1, 31, 79, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {2, 29, 29, DOUBLE_DOWN_RIGHT},
    {2, 30, 30, DOUBLE_UP_LEFT},
    {3, 28, 28, DOUBLE_DOWN_RIGHT},
    {3, 29, 29, DOUBLE_UP_LEFT},
    {4, 28, 28, DOUBLE_VERTICAL},
    {4, 37, 37, DOUBLE_DOWN_RIGHT},
    {4, 38, 63, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {4, 64, 64, DOUBLE_DOWN_LEFT},
    {4, 73, 73, DOUBLE_DOWN_RIGHT},
    {4, 74, 79, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {5, 27, 27, DOUBLE_DOWN_RIGHT},
    {5, 28, 28, DOUBLE_UP_LEFT},
    {5, 36, 36, DOUBLE_DOWN_RIGHT},
    {5, 37, 64, LIGHT_SHADE},
    {5, 65, 65, DOUBLE_DOWN_LEFT},
    {5, 73, 73, DOUBLE_UP_RIGHT},
    {5, 74, 74, DOUBLE_DOWN_LEFT},
    {6, 27, 27, DOUBLE_VERTICAL},
    {6, 36, 36, V_DOUBLE_RIGHT_SINGLE},
    {6, 37, 64, LIGHT_SHADE},
    {6, 65, 65, V_DOUBLE_LEFT_SINGLE},
    {6, 74, 74, DOUBLE_VERTICAL},
    {7, 27, 27, DOUBLE_UP_RIGHT},
    {7, 28, 28, DOUBLE_DOWN_LEFT},
    {7, 36, 36, DOUBLE_UP_RIGHT},
    {7, 37, 64, LIGHT_SHADE},
    {7, 65, 65, DOUBLE_UP_LEFT},
    {7, 73, 73, DOUBLE_DOWN_RIGHT},
    {7, 74, 74, DOUBLE_UP_LEFT},
    {8, 23, 27, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {8, 28, 28, DOUBLE_UP_LEFT},
    {8, 37, 37, DOUBLE_UP_RIGHT},
    {8, 38, 39, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {8, 40, 40, DOUBLE_HORIZONTAL},
    {8, 41, 49, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {8, 50, 50, DOUBLE_HORIZONTAL},
    {8, 51, 63, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {8, 64, 64, DOUBLE_UP_LEFT},
    {8, 73, 73, DOUBLE_VERTICAL},
    {9, 40, 40, DARK_SHADE},
    {9, 50, 50, LIGHT_VERTICAL},
    {9, 72, 72, DOUBLE_DOWN_RIGHT},
    {9, 73, 73, DOUBLE_UP_LEFT},
    {10, 40, 40, DARK_SHADE},
    {10, 50, 50, LIGHT_VERTICAL},
    {10, 71, 71, DOUBLE_DOWN_RIGHT},
    {10, 72, 72, DOUBLE_UP_LEFT},
    {11, 23, 39, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {11, 40, 40, DOUBLE_HORIZONTAL},
    {11, 41, 49, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {11, 50, 50, DOUBLE_HORIZONTAL},
    {11, 51, 70, DOWN_SINGLE_HORIZONTAL_DOUBLE},
    {11, 71, 71, DOUBLE_UP_HORIZONTAL},
    {11, 72, 80, DOWN_SINGLE_HORIZONTAL_DOUBLE},
}};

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

void ShowTitle(GameState&) {
  // No colour is set here: the screen keeps the terminal's current colours.
  ClearScreen();
  for (const PictureRun& run : TITLE_PICTURE) {
    GotoXY(run.firstColumn, run.row);
    Write(std::string(static_cast<std::size_t>(run.lastColumn - run.firstColumn + 1),
                      static_cast<char>(run.ch)));
  }
  WriteAt(3, 3, "    TORVALE");
  SetCursorVisible(false);
  WriteAt(30, 21, "Press Any To Continue");
  ReadKey();
}

void RunSetup(GameState& gs) {
  ClearScreen();
  WriteAt(32, 1, "SET UP PROGRAM");
  for (;;) {
    DrawSetting(3, "1.  Do You Have A Color Monitor ? Y/N     [ ]  ", gs.colorMonitor, "Color On",
                "Color Off");
    DrawSetting(5, "2.  Do You Want Sound ? Y/N               [ ]  ", gs.soundOn, "Sound On",
                "Sound Off");
    SetCursorVisible(false);
    WriteAt(21, 25, "<X> To Exit Setup  or  Select To Change");
    GotoXY(46, 14);
    gs.key = UpperCase(ReadKey());
    if (gs.key == '1' || gs.key == '2') {
      const int row = gs.key == '1' ? 3 : 5;
      SetCursorVisible(true);
      GotoXY(46, row);
      const char answer = YesOrNo(ReadKey());
      (gs.key == '1' ? gs.colorMonitor : gs.soundOn) = answer;
    } else if (gs.key == 'X') {
      gs.wpsPayoutRate = 0.8;
      gs.exactaPayoutRate = 0.75;
      return;
    }
  }
}

void TitleAndSetup(GameState& gs) {
  ShowTitle(gs);
  RunSetup(gs);
}

}  // namespace torvale

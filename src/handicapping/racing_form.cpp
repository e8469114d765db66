// The racing form: four horses a page with their last three races, and the
// keys that lead on to the career data, the printer and the jockeys.
#include <string>
#include <string_view>

#include "handicapping/handicapping.h"
#include "handicapping/handicapping_internal.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

constexpr const char* FORM_KEY_BAR =
    "  <ANY> Page  <X> Exit Form  <D> Data  <P> Print Form  <J> Jockey & Consenus   ";
constexpr int FORM_KEY_COLUMN = 44;
constexpr int HORSES_PER_PAGE = 4;
constexpr int BLOCK_ROWS = 5;  // horse line, three past races, a blank row
constexpr std::string_view FORM_LEGEND_HINT = "<?> What The Marks Mean";
constexpr int FORM_LEGEND_HINT_COLUMN =
    SCREEN_COLUMNS + 1 - static_cast<int>(FORM_LEGEND_HINT.size());

void WritePastRaceRow(const GameState& gs, int r, int h, int row) {
  if (gs.ppPost[r][h] == 0) return;  // no such race: the row stays empty
  WriteAt(1, row, gs.ppRaceLabel[r][h]);
  WriteAt(7, row,
          gs.ppTime1[r][h] + " " + gs.ppTime2[r][h] + " " + gs.ppTime3[r][h] + "  " +
              gs.ppJockeyName[r][h] + " " + Num(gs.ppWeight[r][h]) + " " + gs.ppOdds[r][h] + "  " +
              std::string(1, gs.ppClass[r][h]));
  WriteAt(46, row, Num(gs.ppPost[r][h]) + FormCalls(gs, r, h) + " " + Num(gs.ppRating[r][h]));
}

void DrawFormPage(GameState& gs, int page) {
  SetCursorVisible(false);
  ClearScreen();
  SetTextColor(colour::TEXT);
  InColour(gs, colour::TITLE);
  GotoXY(1, 1);
  WriteLine("   DAY " + Num(gs.dayNumber) + "      PAGE " + Num(page) +
            "            RACING FORM         CLASS " + std::string(1, gs.raceClass) + "     RACE " +
            Num(gs.raceNumber));
  WriteLine("");
  InColour(gs, colour::LABEL);
  WriteLine(FORM_HORSE_HEADING);
  WriteLine(FORM_PAST_RACE_HEADING);
  // The key bar has no room left: the legend's key stands on the free row
  // under the headings, as the wager menu's help stands under its options.
  InColour(gs, colour::TITLE);
  WriteAt(FORM_LEGEND_HINT_COLUMN, 5, FORM_LEGEND_HINT);
  for (int k = 1; k <= HORSES_PER_PAGE; ++k) {
    const int h = (page - 1) * HORSES_PER_PAGE + k;
    const int row = 6 + BLOCK_ROWS * (k - 1);
    WriteFormHorseLine(gs, h, row);
    for (int r = PAST_RACES; r >= 1; --r)  // the most recent first
      WritePastRaceRow(gs, r, h, row + 1 + (PAST_RACES - r));
  }
}

}  // namespace

std::string PaddedName(std::string_view name, int width) {
  std::string s(name);
  if (static_cast<int>(s.size()) < width) s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

std::string CareerCounts(const GameState& gs, int h) {
  return Num(gs.careerStarts[h]) + " = " + Num(gs.careerWins[h]) + " " + Num(gs.careerPlaces[h]) +
         " " + Num(gs.careerShows[h]);
}

std::string FormCalls(const GameState& gs, int r, int h) {
  std::string s;
  for (int c : {1, 2, 3, 4, 5, 7})
    s += " " + Num(gs.ppCallPos[c][r][h]) + gs.ppCallLen[c][r][h];
  return s;
}

void WriteFormHorseLine(GameState& gs, int h, int row) {
  GotoXY(2, row);
  WriteHorseNumber(gs, h);
  SetTextColor(colour::TEXT);
  InColour(gs, colour::TITLE);
  WriteAt(5, row,
          gs.horseName[h] + "     " + Num(gs.weightCarried[h]) + "     " + gs.jockeyName[h]);
  WriteAt(46, row, gs.morningLineText[h]);
  WriteAt(58, row, CareerCounts(gs, h));
  SetTextColor(colour::TEXT);
}

void HandicappingScreens(GameState& gs) {
  int page = 1;
  for (;;) {
    DrawFormPage(gs, page);
    page = page == 1 ? 2 : 1;
    switch (ReadKeyBar(gs, gs.screen, FORM_KEY_BAR, FORM_KEY_COLUMN)) {
      case 'X':
        ClearScreen();
        SetTextColor(colour::TEXT);
        return;
      case 'D':
        ShowCareerData(gs);
        page = 1;
        break;
      case 'P':
        PrintRacingForm(gs);
        page = 1;
        break;
      case 'J':
        ShowJockeyStandings(gs);
        page = 1;
        break;
      case '?':
        ShowFormLegend(gs);
        page = page == 1 ? 2 : 1;  // back to the page it was asked from
        break;
      default:
        break;  // the other page
    }
  }
}

}  // namespace torvale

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

void WritePastRaceRow(const Card& card, int r, int h, int row) {
  if (card.ppPost[r][h] == 0) return;  // no such race: the row stays empty
  WriteAt(1, row, card.ppRaceLabel[r][h]);
  WriteAt(7, row,
          card.ppTime1[r][h] + " " + card.ppTime2[r][h] + " " + card.ppTime3[r][h] + "  " +
              card.ppJockeyName[r][h] + " " + Num(card.ppWeight[r][h]) + " " + card.ppOdds[r][h] +
              "  " + std::string(1, card.ppClass[r][h]));
  WriteAt(46, row, Num(card.ppPost[r][h]) + FormCalls(card, r, h) + " " + Num(card.ppRating[r][h]));
}

void DrawFormPage(const Settings& settings, const DayProgress& day, const Card& card,
                  const Tote& tote, int page) {
  SetCursorVisible(false);
  ClearScreen();
  SetTextColor(colour::TEXT);
  InColour(settings, colour::TITLE);
  GotoXY(1, 1);
  WriteLine("   DAY " + Num(day.dayNumber) + "      PAGE " + Num(page) +
            "            RACING FORM         CLASS " + std::string(1, card.raceClass) +
            "     RACE " + Num(day.raceNumber));
  WriteLine("");
  InColour(settings, colour::LABEL);
  WriteLine(FORM_HORSE_HEADING);
  WriteLine(FORM_PAST_RACE_HEADING);
  // The key bar has no room left: the legend's key stands on the free row
  // under the headings, as the wager menu's help stands under its options.
  InColour(settings, colour::TITLE);
  WriteAt(FORM_LEGEND_HINT_COLUMN, 5, FORM_LEGEND_HINT);
  for (int k = 1; k <= HORSES_PER_PAGE; ++k) {
    const int h = (page - 1) * HORSES_PER_PAGE + k;
    const int row = 6 + BLOCK_ROWS * (k - 1);
    WriteFormHorseLine(settings, card, tote, h, row);
    for (int r = PAST_RACES; r >= 1; --r)  // the most recent first
      WritePastRaceRow(card, r, h, row + 1 + (PAST_RACES - r));
  }
}

}  // namespace

std::string PaddedName(std::string_view name, int width) {
  std::string s(name);
  // Only ever lengthens: a name already at or over the width comes back uncut, so a longer one
  // would push the columns after it to the right.
  if (static_cast<int>(s.size()) < width) s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

std::string CareerCounts(const Card& card, int h) {
  return Num(card.careerStarts[h]) + " = " + Num(card.careerWins[h]) + " " +
         Num(card.careerPlaces[h]) + " " + Num(card.careerShows[h]);
}

std::string FormCalls(const Card& card, int r, int h) {
  std::string s;
  for (int c : {1, 2, 3, 4, 5, 7})
    s += " " + Num(card.ppCallPos[c][r][h]) + card.ppCallLen[c][r][h];
  return s;
}

void WriteFormHorseLine(const Settings& settings, const Card& card, const Tote& tote, int h,
                        int row) {
  GotoXY(2, row);
  WriteHorseNumber(settings, h);
  SetTextColor(colour::TEXT);
  InColour(settings, colour::TITLE);
  WriteAt(5, row,
          card.horseName[h] + "     " + Num(card.weightCarried[h]) + "     " + card.jockeyName[h]);
  WriteAt(46, row, tote.morningLineText[h]);
  WriteAt(58, row, CareerCounts(card, h));
  SetTextColor(colour::TEXT);
}

void HandicappingScreens(GameState& gs) {
  int page = 1;
  for (;;) {
    DrawFormPage(gs, gs, gs, gs, page);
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
        ShowJockeyStandings(gs, gs, gs, gs);
        page = 1;
        break;
      case '?':
        ShowFormLegend(gs, gs.screen);
        page = page == 1 ? 2 : 1;  // back to the page it was asked from
        break;
      default:
        break;  // the other page
    }
  }
}

}  // namespace torvale

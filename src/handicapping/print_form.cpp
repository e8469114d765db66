// The printed racing form: the whole card with three past races a horse,
// and the top ten jockeys, one page a copy.
#include <string>

#include "handicapping/handicapping.h"
#include "handicapping/handicapping_internal.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "shell/printer.h"

namespace torvale {

namespace {

constexpr int MAX_FORM_COPIES = 4;

// 1..4 copies, or 0 when the player cancels with C or Escape.
int AskFormCopies(const Settings& settings, ScreenScratch& screen) {
  for (;;) {
    ClearScreen();
    ShowFieldKeys(settings);
    WriteAt(3, 3, "Number of Racing Form Copies... 1 to 4 or <C> to Cancel : ");
    SetCursorVisible(true);
    screen.key = UpperCase(ReadKey());
    SetCursorVisible(false);
    if (screen.key == 'C' || screen.key == KEY_ESCAPE) return 0;
    if (screen.key >= '1' && screen.key <= '0' + MAX_FORM_COPIES) return screen.key - '0';
  }
}

std::string PrintedPastRace(const Card& card, int r, int h) {
  return card.ppRaceLabel[r][h] + " " + card.ppTime1[r][h] + " " + card.ppTime2[r][h] + " " +
         card.ppTime3[r][h] + " " + card.ppJockeyName[r][h] + " " + Num(card.ppWeight[r][h]) + " " +
         card.ppOdds[r][h] + "  " + std::string(1, card.ppClass[r][h]) + " " +
         Num(card.ppPost[r][h]) + FormCalls(card, r, h) + " " + Num(card.ppRating[r][h]);
}

void PrintFormPage(const DayProgress& day, const Card& card, const Tote& tote,
                   const Table<JockeyStanding, JOCKEY_COUNT>& jockeys) {
  PrintLine("   DAY " + Num(day.dayNumber) +
            "                           RACING FORM        CLASS " +
            std::string(1, card.raceClass) + "      RACE " + Num(day.raceNumber));
  PrintLine("");
  PrintLine(FORM_HORSE_HEADING);
  PrintLine(FORM_PAST_RACE_HEADING);
  PrintLine("");
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    PrintLine("");
    PrintLine(Num(h) + " " + card.horseName[h] + "     " + Num(card.weightCarried[h]) + "     " +
              PaddedName(card.jockeyName[h], card.jockeyName[h].capacity()) + "     " +
              tote.morningLineText[h] + "     " + CareerCounts(card, h));
    // Past races are filled from the most recent back, so the first empty
    // one ends the horse's record; the lines stay, to keep every horse at
    // the same height on the page.
    bool ended = false;
    for (int r = PAST_RACES; r >= 1; --r) {
      ended = ended || card.ppPost[r][h] == 0;
      PrintLine(ended ? "" : PrintedPastRace(card, r, h));
    }
  }
  PrintLine("");
  PrintLine("");
  PrintLine("Top 10 Jockey Standings");
  PrintLine("");
  for (int n = 1; n <= TOP_JOCKEYS; ++n) {
    const JockeyStanding& j = jockeys[n];
    PrintLine(j.name + "  " + Num(j.mounts) + " = " + Num(j.wins) + " " + Num(j.seconds) + " " +
              Num(j.thirds) + "   " + Real(j.ratio, 1, 2) + "     ");
  }
  PrintFormFeed();
}

}  // namespace

void PrintRacingForm(GameState& gs) {
  const int copies = CopiesToPrint([&gs] { return AskFormCopies(gs, gs.screen); });
  if (copies > 0) {
    const Table<JockeyStanding, JOCKEY_COUNT> jockeys = ReadJockeyStandings();
    for (int copy = 1; copy <= copies; ++copy)
      PrintFormPage(gs, gs, gs, jockeys);
    ShowWherePrinted();
  }
  gs.screen.key = ' ';
}

}  // namespace torvale

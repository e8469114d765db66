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
int AskFormCopies(GameState& gs) {
  for (;;) {
    ClearScreen();
    ShowFieldKeys(gs);
    WriteAt(3, 3, "Number of Racing Form Copies... 1 to 4 or <C> to Cancel : ");
    SetCursorVisible(true);
    gs.screen.key = UpperCase(ReadKey());
    SetCursorVisible(false);
    if (gs.screen.key == 'C' || gs.screen.key == KEY_ESCAPE) return 0;
    if (gs.screen.key >= '1' && gs.screen.key <= '0' + MAX_FORM_COPIES) return gs.screen.key - '0';
  }
}

std::string PrintedPastRace(const GameState& gs, int r, int h) {
  return gs.ppRaceLabel[r][h] + " " + gs.ppTime1[r][h] + " " + gs.ppTime2[r][h] + " " +
         gs.ppTime3[r][h] + " " + gs.ppJockeyName[r][h] + " " + Num(gs.ppWeight[r][h]) + " " +
         gs.ppOdds[r][h] + "  " + std::string(1, gs.ppClass[r][h]) + " " + Num(gs.ppPost[r][h]) +
         FormCalls(gs, r, h) + " " + Num(gs.ppRating[r][h]);
}

void PrintFormPage(const GameState& gs, const Table<JockeyStanding, JOCKEY_COUNT>& jockeys) {
  PrintLine("   DAY " + Num(gs.dayNumber) + "                           RACING FORM        CLASS " +
            std::string(1, gs.raceClass) + "      RACE " + Num(gs.raceNumber));
  PrintLine("");
  PrintLine(FORM_HORSE_HEADING);
  PrintLine(FORM_PAST_RACE_HEADING);
  PrintLine("");
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    PrintLine("");
    PrintLine(Num(h) + " " + gs.horseName[h] + "     " + Num(gs.weightCarried[h]) + "     " +
              PaddedName(gs.jockeyName[h], gs.jockeyName[h].capacity()) + "     " +
              gs.morningLineText[h] + "     " + CareerCounts(gs, h));
    // Past races are filled from the most recent back, so the first empty
    // one ends the horse's record; the lines stay, to keep every horse at
    // the same height on the page.
    bool ended = false;
    for (int r = PAST_RACES; r >= 1; --r) {
      ended = ended || gs.ppPost[r][h] == 0;
      PrintLine(ended ? "" : PrintedPastRace(gs, r, h));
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
  const int copies = CopiesToPrint([&gs] { return AskFormCopies(gs); });
  if (copies > 0) {
    const Table<JockeyStanding, JOCKEY_COUNT> jockeys = ReadJockeyStandings();
    for (int copy = 1; copy <= copies; ++copy)
      PrintFormPage(gs, jockeys);
    ShowWherePrinted();
  }
  gs.screen.key = ' ';
}

}  // namespace torvale

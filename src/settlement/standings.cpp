// The player standings: each race's profit, the day, the loans, the bankroll
// and the season; from here the players go on, look back, or quit.
#include <string>
#include <string_view>

#include "settlement/settlement.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "shell/sound.h"

namespace torvale {

namespace {

constexpr std::string_view STANDINGS_BAR =
    "            <*> Next Race    <R> Results & Review    <Q> QUIT GAME             ";
// After the last race of the day (the ninth, or the last of a short card)
// * has no next race to go to: it ends the day. The other keys keep their
// places.
constexpr std::string_view LAST_STANDINGS_BAR =
    "            <*> End Of Day   <R> Results & Review    <Q> QUIT GAME             ";
static_assert(LAST_STANDINGS_BAR.size() == STANDINGS_BAR.size());
constexpr int STANDINGS_BAR_CURSOR = 57;

int PlayerColumn(int p) { return 20 + 15 * (p - 1); }

template <class Value>
void WriteFigureRow(const Players& players, int row, std::string_view label, Value value) {
  WriteAt(1, row, label);
  for (int p = 1; p <= players.playerCount; ++p)
    WriteAt(PlayerColumn(p), row, Money(value(p), money::AMOUNT));
}

void DrawStandings(const Settings& settings, const DayProgress& day, const Players& players) {
  ClearScreen();
  GotoXY(34, 1);
  InColour(settings, colour::TITLE);
  Write("Player Standings");
  InColour(settings, colour::LABEL);
  WriteAt(1, 3, "Amount Won");
  for (int p = 1; p <= players.playerCount; ++p)
    WriteAt(PlayerColumn(p), 3, "Player " + Num(p) + " " + players.playerInitials[p].str());

  InColour(settings, colour::TEXT);
  for (int r = 1; r <= day.raceNumber; ++r)
    WriteFigureRow(players, 4 + r, "Race # " + Num(r),
                   [&](int p) { return players.raceProfit[p][r]; });

  // Two empty rows below the last race, then a figure every other row.
  const int row = 7 + day.raceNumber;
  InColour(settings, colour::LABEL);
  // The day's earnings are the profits the ticket screens showed: money
  // lent to reach the floor is not earned.
  WriteFigureRow(players, row, "Earnings Today", [&](int p) {
    double sum = 0;
    for (int r = 1; r <= day.raceNumber; ++r)
      sum += players.raceProfit[p][r];
    return sum;
  });
  WriteFigureRow(players, row + 2, "Borrowed", [&](int p) { return BorrowedShown(players, p); });
  WriteFigureRow(players, row + 4, "Current Bankroll", [&](int p) { return players.bankroll[p]; });
  InColour(settings, colour::HEADING);
  WriteFigureRow(players, row + 6, "SEASON EARNINGS",
                 [&](int p) { return NetEarnings(players, p); });
}

// Q asks first; only Y (either case) quits.
bool ConfirmQuit() {
  ClearScreen();
  WriteAt(1, 1, "Are You Sure ?  Y/N : ");
  return UpperCase(ReadKey()) == 'Y';
}

}  // namespace

int ShowStandings(GameState& gs) {
  for (;;) {
    SetCursorVisible(false);
    gs.resultsAction = ACTION_GO_ON;
    SetTextColor(colour::TEXT);
    SetBackground(colour::SCREEN);
    DrawStandings(gs, gs, gs);
    ClearColumns(25, 1, SCREEN_COLUMNS);
    const char key =
        ReadKeyBar(gs, gs.screen, gs.raceNumber >= gs.lastRace ? LAST_STANDINGS_BAR : STANDINGS_BAR,
                   STANDINGS_BAR_CURSOR);
    if (key == 'R') {
      gs.resultsAction = ACTION_BACK_TO_RESULTS;
      break;
    }
    if (key == '*') break;
    if (key == 'Q') {
      if (!ConfirmQuit()) continue;
      gs.resultsAction = ACTION_QUIT;
      break;
    }
    Beep();
  }
  if (gs.raceNumber >= gs.lastRace || gs.resultsAction == ACTION_QUIT) {
    ClearScreen();
    WriteAt(1, 1, "GAME OVER");
  }
  return gs.resultsAction;
}

}  // namespace torvale

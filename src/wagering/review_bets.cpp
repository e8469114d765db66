// The review of the current player's tickets: exactas by slot, then the
// win, place and show tickets in the order they were bought.
#include <string>

#include "shell/colours.h"
#include "shell/console.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

std::string Stake(double amount) { return "$" + Real(amount, 7, 2); }

// Straight tickets fill slot 2 first, so slot 2 is the first bought.
void ListStraight(int p, std::string_view label,
                  const Table<PerPlayer<std::int16_t>, STRAIGHT_SLOTS>& horse,
                  const Table<PerPlayer<double>, STRAIGHT_SLOTS>& amount, int& row) {
  for (int k = STRAIGHT_SLOTS; k >= 1; --k) {
    if (horse[k][p] <= 0) continue;
    WriteAt(44, row++, std::string(label) + Num(horse[k][p]) + "      " + Stake(amount[k][p]));
  }
}

}  // namespace

void ReviewBets(GameState& gs) {
  const int p = gs.currentPlayer;
  InColour(gs, colour::HEADING);
  ClearColumns(25, 1, SCREEN_COLUMNS);
  ClearColumns(13, 5, SCREEN_COLUMNS);
  WriteAt(5, 13, "REVIEW YOUR BETS");
  SetTextColor(colour::TEXT);

  int row = 13;
  for (int k = 1; k <= EXACTA_SLOTS; ++k) {
    if (gs.exactaTicketFirst[k][p] <= 0) continue;
    WriteAt(44, row++,
            "EXACTA     " + Num(gs.exactaTicketFirst[k][p]) + " & " +
                Num(gs.exactaTicketSecond[k][p]) + "    " + Stake(gs.exactaTicketAmount[k][p]));
  }
  ListStraight(p, "WIN          ", gs.winTicketHorse, gs.winTicketAmount, row);
  ListStraight(p, "PLACE        ", gs.placeTicketHorse, gs.placeTicketAmount, row);
  ListStraight(p, "SHOW         ", gs.showTicketHorse, gs.showTicketAmount, row);

  InColour(gs, colour::TITLE);
  SetCursorVisible(false);
  WriteAt(5, 25, "Press <Any> Key To Continue");
  GotoXY(33, 25);
  ReadKey();
  SetCursorVisible(true);
}

}  // namespace torvale

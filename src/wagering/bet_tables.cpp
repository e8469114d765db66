// The players' bet tables: emptied for every new race.
#include "wagering/wagering.h"

namespace torvale {

void ResetBetTables(GameState& gs) {
  gs.screen.key = ' ';
  gs.screen.answerKey = ' ';
  gs.screen.betErrorKind = ' ';
  gs.currentPlayer = 1;
  gs.turnsTaken = 1;
  // The real track's tickets of one race go with it; the daily double and
  // pick tickets live on until their last leg.
  gs.exoticTicket.Fill(ExoticTicket{});
  gs.exoticTicketCount = 0;
  for (int p = 1; p <= gs.playerCount; ++p) {
    gs.exactaBetsLeft[p] = 7;
    gs.winBetsLeft[p] = 2;
    gs.placeBetsLeft[p] = 2;
    gs.showBetsLeft[p] = 2;
    gs.exactaNextSlot[p] = 1;
    gs.amountWon[p] = 0.0;
    if (gs.raceNumber == 1) gs.dayStartBankroll[p] = gs.bankroll[p];
    for (int k = 1; k <= 7; ++k) {
      gs.exactaTicketFirst[k][p] = 0;
      gs.exactaTicketSecond[k][p] = 0;
      gs.exactaTicketAmount[k][p] = 0.0;
    }
    for (int k = 1; k <= 2; ++k) {
      gs.winTicketHorse[k][p] = 0;
      gs.winTicketAmount[k][p] = 0.0;
      gs.placeTicketHorse[k][p] = 0;
      gs.placeTicketAmount[k][p] = 0.0;
      gs.showTicketHorse[k][p] = 0;
      gs.showTicketAmount[k][p] = 0.0;
    }
  }
}

}  // namespace torvale

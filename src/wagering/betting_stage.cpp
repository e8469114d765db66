// The betting stage. The wager menu is not built yet; the players see the
// program and the odds line of the card, and a key starts the race.
#include <string>

#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/wagering.h"

namespace torvale {

void RunBettingStage(GameState& gs) {
  ClearScreen();
  gs.turnsTaken = 1;
  gs.bettingClosed = 0;
  gs.oddsFinal = 0;
  gs.postTimeMinutes = static_cast<std::int16_t>(gs.playerCount + 1);
  gs.currentPlayer = 1;
  ShowProgram(gs);
  UpdateTotePools(gs);
  ShowOddsLine(gs);
  SetCursorVisible(false);
  ReadKeyBar(gs, std::string(27, ' ') + "Press <ANY> To Begin Race" + std::string(28, ' '), 53);
  gs.bettingClosed = 1;
  gs.oddsFinal = 1;
}

}  // namespace torvale

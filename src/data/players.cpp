// Player registration is not built yet: the day runs without players.
#include "data/players.h"

#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

void RegisterPlayers(GameState& gs) {
  gs.playerCount = 0;
  gs.usedHorseCount = 0;
  // Registration leaves 14 on 0 set, which a monochrome screen keeps for
  // the rest of the day.
  SetTextColor(colour::TEXT);
}

}  // namespace torvale

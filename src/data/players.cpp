// Player registration is not built yet: the day runs without players.
#include "data/players.h"

namespace torvale {

void RegisterPlayers(GameState& gs) {
  gs.playerCount = 0;
  gs.usedHorseCount = 0;
}

}  // namespace torvale

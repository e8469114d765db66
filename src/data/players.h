// The players of the day and the player database.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// Number of players, initials, look-up in the player database.
void RegisterPlayers(GameState& gs);

}  // namespace torvale

// Wagering: the bet tables of each player and the betting stage.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// Empties every player's tickets and resets the counters for a new race.
void ResetBetTables(GameState& gs);
// The betting stage; returns when betting is closed.
void RunBettingStage(GameState& gs);

}  // namespace torvale

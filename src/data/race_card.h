// The race card: eight horses drawn from the horse files, their weights and
// jockeys and the class of the race.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// The card's part of the set-up before every race, in this order; the game
// cycle then opens the pools and empties the bet tables.
void DrawField(GameState& gs);
void AssignJockeys(GameState& gs);
void SetRaceClass(GameState& gs);

}  // namespace torvale

// Handicapping: the racing form, career data, jockey standings and the
// handicappers' consensus.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// The racing form pages; returns when the player leaves the form.
void HandicappingScreens(GameState& gs);

}  // namespace torvale

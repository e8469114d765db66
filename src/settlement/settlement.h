// Settlement: payoffs and results, cashing, standings, the racing chart and
// the post-race file updates.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// Results, payoffs, cashing and standings; leaves resultsAction.
void ShowOfficialResults(GameState& gs);
// The race goes into the horse, jockey, player and career files.
void PostRaceUpdate(GameState& gs);

}  // namespace torvale

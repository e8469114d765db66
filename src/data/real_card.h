// The real track's card: the same eight horses, drawn as the classic card
// draws them, then sent to the posts by lot.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// The classic card puts the horses in the gate in the order they were drawn,
// and the late draws of a card come from all 110 horses, so the outside
// posts hold the odd horse of another class more often than the inside
// ones. A real track draws the posts by lot once the field is known: the
// eight record numbers are shuffled, every order equally likely.
void DrawPostsByLot(GameState& gs);

}  // namespace torvale

// Race card set-up (being written).
#include "data/race_card.h"

namespace torvale {

void SetUpRaceCard(GameState& gs) { ++gs.raceNumber; }
void DrawField(GameState&) {}
void AssignJockeys(GameState&) {}
void SetRaceClass(GameState&) {}

}  // namespace torvale

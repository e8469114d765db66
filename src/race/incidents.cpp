// Incidents (being written).
#include "race/race.h"

namespace torvale {

void BreakSlowly(GameState&, RaceState&) {}
void CheckLostJockey(GameState&, RaceState&) {}
void JudgePhoto(GameState&, RaceState&) {}
void HoldInquiry(GameState&, RaceState&) {}

}  // namespace torvale

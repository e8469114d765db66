// Race engine (being written).
#include "race/race.h"

namespace torvale {

void RunRace(GameState&) {}
void ApplySegmentDrag(GameState&, RaceState&, int) {}
void RankField(GameState&, RaceState&) {}
void ComputeFractions(GameState&, RaceState&) {}
void RecordCall(GameState&, const RaceState&, int) {}

}  // namespace torvale

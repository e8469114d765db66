// Race call (being written).
#include "race/race.h"

namespace torvale {

void CallMovers(GameState&, RaceState&) {}
void CallRace(GameState&, RaceState&, int) {}

}  // namespace torvale

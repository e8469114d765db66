// Bugle call (being written).
#include "race/race.h"

namespace torvale {

void PlayBugleCall(GameState&) {}

}  // namespace torvale

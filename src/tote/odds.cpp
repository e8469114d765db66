// Odds (being written).
#include "tote/tote.h"

namespace torvale {

void ComputeOdds(GameState&) {}

}  // namespace torvale

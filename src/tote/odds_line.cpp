// Odds line (being written).
#include "tote/tote.h"

namespace torvale {

void ShowOddsLine(GameState&) {}

}  // namespace torvale

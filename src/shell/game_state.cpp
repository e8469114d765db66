// Shared arithmetic of the game state.
#include "shell/game_state.h"

#include <cmath>

namespace torvale {

std::int64_t NearestBeyondExact(double x) { return static_cast<std::int64_t>(std::llround(x)); }

}  // namespace torvale

// A game state as the setup screen leaves it, for tests and benchmarks alike
// (the benchmarks build cards without the test library, so this stays a
// header of its own with nothing but the game state behind it).
#pragma once

#include <cstdint>

#include "shell/game_state.h"

namespace torvale::testing {

// Colour monitor (or not), sound on, day 1, the payout rates set, a fixed seed.
inline GameState MakeGameState(char colorMonitor = 'Y', std::uint64_t seed = 1) {
  GameState gs;
  gs.colorMonitor = colorMonitor;
  gs.soundOn = 'Y';
  gs.dayNumber = 1;
  gs.wpsPayoutRate = 0.8;
  gs.exactaPayoutRate = 0.75;
  gs.rng.Seed(seed);
  return gs;
}

}  // namespace torvale::testing

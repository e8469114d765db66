// A real-track card whose chances are known: one clear favourite, a few
// contenders and two long shots; the pairs as the win chances imply them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "support/game_setup.h"
#include "tote/tote.h"

namespace torvale::testing {

inline GameState KnownChances(std::uint64_t seed) {
  GameState gs = MakeGameState('Y', seed);
  gs.track = Track::Real;
  gs.wpsPayoutRate = 0.8;
  gs.exactaPayoutRate = 0.75;
  const double win[FIELD_SIZE] = {0.40, 0.20, 0.13, 0.10, 0.08, 0.05, 0.03, 0.01};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.winChance[h] = win[h - 1];
    gs.placeChance[h] = std::min(1.0, 1.8 * win[h - 1]);
    gs.showChance[h] = std::min(1.0, 2.5 * win[h - 1]);
    gs.fourChance[h] = std::min(1.0, 3.2 * win[h - 1]);
  }
  for (int i = 1; i <= FIELD_SIZE; ++i)
    for (int j = 1; j <= FIELD_SIZE; ++j)
      if (i != j) gs.exactaChance[ExactaIndex(i, j)] = win[i - 1] * win[j - 1] / (1 - win[i - 1]);
  return gs;
}

}  // namespace torvale::testing

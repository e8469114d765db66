// Posts by lot.
#include "data/real_card.h"

#include <utility>

namespace torvale {

void DrawPostsByLot(GameState& gs) {
  for (int h = FIELD_SIZE; h > 1; --h) {
    const auto k = static_cast<int>(Random(gs, h)) + 1;
    std::swap(gs.horseRecordNo[h], gs.horseRecordNo[k]);
  }
}

}  // namespace torvale

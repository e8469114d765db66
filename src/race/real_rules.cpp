// The real track's race: how the field comes apart in the drive.
#include "race/real_rules.h"

namespace torvale {

void RunRealSegment(GameState& gs, RaceState& race, int s) {
  if (s != DRIVE_SEGMENT) return;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const auto day = static_cast<int>(Random(gs, PER_MILLE));
    if (day < RACE_OF_ITS_LIFE) {
      AddProgress(race, h, static_cast<int>(Random(gs, RACE_OF_ITS_LIFE_MOST)));
    } else if (day < RACE_OF_ITS_LIFE + FINDS_MORE) {
      AddProgress(race, h, static_cast<int>(Random(gs, FINDS_MORE_MOST)));
    } else if (day >= PER_MILLE - HAS_NOTHING_LEFT) {
      AddProgress(race, h, -static_cast<int>(Random(gs, HAS_NOTHING_LEFT_MOST)));
    } else {
      AddProgress(race, h, -static_cast<int>(Random(gs, USUAL_FADE)));
    }
  }
}

}  // namespace torvale

// The real track's race: how the field comes apart in the drive.
#include "race/real_rules.h"

#include <algorithm>

#include "shell/ranking.h"
#include "shell/track_rules.h"

namespace torvale {

void RunRealSegment(DayProgress& day, RaceState& race, int s) {
  if (s != DRIVE_SEGMENT) return;
  // The field as it stands at the start of the drive: the rallies are
  // judged from it, whatever the horses drawn before them find.
  const PerHorse<std::int16_t> before = race.progress;
  const int lead = *std::max_element(before.items.begin(), before.items.end());
  // Each horse's place at the drive, ranked as the race ranks a field: level
  // horses behind the higher program number.
  const PerHorse<int> place = RankByValue(before);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const auto luck = static_cast<int>(Random(day, PER_MILLE));
    if (luck < RACE_OF_ITS_LIFE) {
      AddProgress(race, h, static_cast<int>(Random(day, RACE_OF_ITS_LIFE_MOST)));
    } else if (luck < RACE_OF_ITS_LIFE + FINDS_MORE) {
      AddProgress(race, h, static_cast<int>(Random(day, FINDS_MORE_MOST)));
    } else if (luck >= PER_MILLE - HAS_NOTHING_LEFT) {
      AddProgress(race, h, -static_cast<int>(Random(day, HAS_NOTHING_LEFT_MOST)));
    } else {
      AddProgress(race, h, -static_cast<int>(Random(day, USUAL_FADE)));
    }
    if (place[h] >= RALLY_FROM && Random(day, PER_MILLE) < RALLIES) {
      const int percent = RALLY_LEAST + static_cast<int>(Random(day, RALLY_MOST - RALLY_LEAST + 1));
      AddProgress(race, h, (lead - before[h]) * percent / 100);
    }
  }
}

void DrawTroubledTrips(const Settings& settings, DayProgress& day, RaceState& race) {
  const TroubleRules& trouble = RulesFor(settings.track).trouble;
  if (trouble.perMille <= 0) return;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    if (Random(day, CALLS_WITH_TROUBLE * PER_MILLE) >= trouble.perMille) continue;
    const int loss =
        trouble.leastLoss + static_cast<int>(Random(day, trouble.mostLoss - trouble.leastLoss + 1));
    AddProgress(race, h, -loss);
  }
}

}  // namespace torvale

// The results and the post-race updates are not built yet: after a race the
// day goes straight on to the next card.
#include "settlement/settlement.h"

namespace torvale {

void ShowOfficialResults(GameState& gs) { gs.resultsAction = ACTION_GO_ON; }

void PostRaceUpdate(GameState& gs) {
  if (gs.resultsAction == ACTION_QUIT) gs.raceNumber = RACES_PER_DAY;
}

}  // namespace torvale

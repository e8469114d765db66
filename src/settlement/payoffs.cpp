// The official payoffs: what a $2 win, place or show ticket and a $5 exacta
// ticket on the first two return, from the final odds and pools.
#include <algorithm>

#include "settlement/settlement.h"
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

// The exacta's odds below a tenth are lifted to it before the rounding, so
// a pool that is short of the money on the winners still pays its minimum.
constexpr double MIN_ODDS = 0.1;
// The exacta's ceiling, also before the rounding, is the track's
// (shell/track_rules.h), and so is the least a place or show ticket pays.

double TwoDollarPayoff(double x, double least) { return std::max(2 * RoundToTenth(x) + 2, least); }

}  // namespace

void ComputePayoffs(GameState& gs) {
  const int a = gs.finishOrder[1];
  const int b = gs.finishOrder[2];
  const int c = gs.finishOrder[3];

  // The odds are already held within the board's range.
  gs.winPayoff = 2 * RoundToTenth(gs.oddsValue[a]) + 2;

  // What the net pool holds beyond the stakes on the placed horses is split
  // evenly between them; each half is paid out on that horse's own money.
  const double least = RulesFor(gs.track).minPayoff;
  const double placeProfit = gs.placePoolNet - (gs.placePool[a] + gs.placePool[b]);
  gs.placePayoffSecond = TwoDollarPayoff(placeProfit / 2 / gs.placePool[b], least);
  gs.placePayoffFirst = TwoDollarPayoff(placeProfit / 2 / gs.placePool[a], least);

  const double showProfit = gs.showPoolNet - (gs.showPool[a] + gs.showPool[b] + gs.showPool[c]);
  gs.showPayoffFirst = TwoDollarPayoff(showProfit / 3 / gs.showPool[a], least);
  gs.showPayoffSecond = TwoDollarPayoff(showProfit / 3 / gs.showPool[b], least);
  gs.showPayoffThird = TwoDollarPayoff(showProfit / 3 / gs.showPool[c], least);

  const int k = ExactaIndex(a, b);
  double x = (gs.exactaPoolNet - gs.exactaPool[k]) / gs.exactaPool[k];
  if (x < MIN_ODDS) x = MIN_ODDS;
  const double most = RulesFor(gs.track).maxExactaOdds;
  if (x > most) x = most;
  gs.exactaPayoff = 5 * RoundToTenth(x) + 5;
}

}  // namespace torvale

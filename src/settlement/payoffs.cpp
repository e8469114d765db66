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

void ComputePayoffs(const Settings& settings, const Tote& tote, const TodaysRace& todaysRace,
                    Results& results) {
  const int a = todaysRace.finishOrder[1];
  const int b = todaysRace.finishOrder[2];
  const int c = todaysRace.finishOrder[3];

  // The odds are already held within the board's range.
  results.winPayoff = 2 * RoundToTenth(tote.oddsValue[a]) + 2;

  // What the net pool holds beyond the stakes on the placed horses is split
  // evenly between them; each half is paid out on that horse's own money.
  const double least = RulesFor(settings.track).minPayoff;
  const double placeProfit = tote.placePoolNet - (tote.placePool[a] + tote.placePool[b]);
  results.placePayoffSecond = TwoDollarPayoff(placeProfit / 2 / tote.placePool[b], least);
  results.placePayoffFirst = TwoDollarPayoff(placeProfit / 2 / tote.placePool[a], least);

  const double showProfit =
      tote.showPoolNet - (tote.showPool[a] + tote.showPool[b] + tote.showPool[c]);
  results.showPayoffFirst = TwoDollarPayoff(showProfit / 3 / tote.showPool[a], least);
  results.showPayoffSecond = TwoDollarPayoff(showProfit / 3 / tote.showPool[b], least);
  results.showPayoffThird = TwoDollarPayoff(showProfit / 3 / tote.showPool[c], least);

  const int k = ExactaIndex(a, b);
  double x = (tote.exactaPoolNet - tote.exactaPool[k]) / tote.exactaPool[k];
  if (x < MIN_ODDS) x = MIN_ODDS;
  const double most = RulesFor(settings.track).maxExactaOdds;
  if (x > most) x = most;
  results.exactaPayoff = 5 * RoundToTenth(x) + 5;
}

void ComputeExoticPayoffs(const Settings& settings, const Tote& tote, const Chances& chances,
                          const TodaysRace& todaysRace, const Tickets& tickets, Results& results) {
  const ExoticRules& rules = RulesFor(settings.track).exotics;
  for (Exotic kind : {Exotic::Trifecta, Exotic::Superfecta, Exotic::Quinella}) {
    const auto k = static_cast<std::size_t>(ExoticIndex(kind));
    results.exoticPayoff[k] = 0;
    results.exoticWinners[k] = {};
    if (!rules.sold) continue;
    Combo won{};
    for (int place = 0; place < ExoticPicks(kind); ++place)
      won[static_cast<std::size_t>(place)] = todaysRace.finishOrder[place + 1];
    if (kind == Exotic::Quinella && won[0] > won[1]) std::swap(won[0], won[1]);
    // The crowd holds every combination, so the winners always carry money.
    double onWinner = tote.exoticCrowd[k] * CrowdShare(kind, chances, won);
    for (int t = 1; t <= tickets.exoticTicketCount; ++t) {
      const ExoticTicket& ticket = tickets.exoticTicket[t];
      if (ticket.player != 0 && ticket.kind == kind && Covers(ticket, won))
        onWinner += ticket.stake;
    }
    results.exoticPayoff[k] = ExoticPayoff(tote.exoticCrowd[k] + tote.exoticPlayers[k],
                                           rules.take[k], onWinner, ExoticPayoffUnit(kind));
    results.exoticWinners[k] = won;
  }
}

}  // namespace torvale

// The daily double's probables: before its second leg the board shows what
// a $2 ticket would pay on the first leg's winner with each horse of this
// race, from the pool's money as its first leg closed it.
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

bool InSpanPool(const ExoticTicket& ticket, const SpanPool& pool) {
  return pool.firstRace != 0 && ticket.kind == pool.kind && ticket.firstRace == pool.firstRace;
}

double SpanStakesOn(const LiveTickets& live, const SpanPool& pool, const Combo& combo) {
  double on = 0;
  for (int i = 1; i <= live.liveTicketCount; ++i) {
    const ExoticTicket& t = live.liveTicket[i];
    if (InSpanPool(t, pool) && Covers(t, combo)) on += t.stake;
  }
  return on;
}

const SpanPool* SecondLegDailyDouble(const DayProgress& day, const LiveTickets& live) {
  for (int i = 1; i <= SPAN_POOLS; ++i) {
    const SpanPool& pool = live.spanPool[i];
    if (pool.kind == Exotic::DailyDouble && pool.firstRace != 0 &&
        pool.firstRace == day.raceNumber - 1)
      return &pool;
  }
  return nullptr;
}

double DailyDoubleProbable(const Settings& settings, const DayProgress& day,
                           const LiveTickets& live, const Chances& chances, int horse) {
  const ExoticRules& rules = RulesFor(settings.track).exotics;
  const SpanPool* open = SecondLegDailyDouble(day, live);
  if (!rules.sold || open == nullptr || horse < 1 || horse > FIELD_SIZE) return 0;
  SpanPool ifWon = *open;
  ifWon.winners[1] = static_cast<std::int16_t>(horse);
  ifWon.winnerShare[1] = CrowdLegShare(chances, horse);
  return SpanPoolPayoff(ifWon,
                        rules.take[static_cast<std::size_t>(ExoticIndex(Exotic::DailyDouble))],
                        SpanStakesOn(live, ifWon, ifWon.winners));
}

}  // namespace torvale

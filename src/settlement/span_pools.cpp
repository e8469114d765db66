// The real track's daily double and picks from race to race: each race
// opens the pools whose first leg it is, gives every open pool its leg's
// winner, and pays the pools whose last leg it was; the day's end refunds
// what is still live, and a start refunds what a stopped game left live.
#include <map>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "settlement/exotic_tickets.h"
#include "settlement/race_log.h"
#include "settlement/settlement.h"
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

constexpr std::array<Exotic, 3> SPAN_KINDS = {Exotic::DailyDouble, Exotic::Pick3, Exotic::Pick4};

std::size_t At(Exotic kind) { return static_cast<std::size_t>(ExoticIndex(kind)); }

void OpenPool(LiveTickets& live, const Tote& tote, Exotic kind, int race) {
  for (int i = 1; i <= SPAN_POOLS; ++i) {
    SpanPool& pool = live.spanPool[i];
    if (pool.firstRace != 0) continue;
    pool = SpanPool{};
    pool.kind = kind;
    pool.firstRace = static_cast<std::int16_t>(race);
    pool.crowdGross = tote.exoticCrowd[At(kind)];
    pool.playersGross = tote.exoticPlayers[At(kind)];
    return;
  }
}

// The pool's tickets leave the live ones for the race's ended tickets,
// each with what it pays on the race's payoff of its kind, as a ticket of
// the race would; the live ones keep their order.
void EndPool(const SpanPool& pool, LiveTickets& live, Results& results) {
  int kept = 0;
  for (int i = 1; i <= live.liveTicketCount; ++i) {
    const ExoticTicket t = live.liveTicket[i];
    if (!InSpanPool(t, pool)) {
      live.liveTicket[++kept] = t;
      continue;
    }
    const int n = ++results.endedTicketCount;
    results.endedTicket[n] = t;
    results.endedTicketPaid[n] = ExoticReturn(results, t);
  }
  for (int i = kept + 1; i <= live.liveTicketCount; ++i)
    live.liveTicket[i] = ExoticTicket{};
  live.liveTicketCount = static_cast<std::int16_t>(kept);
}

}  // namespace

void RunSpanLegs(const Settings& settings, const DayProgress& day, const Tote& tote,
                 const Chances& chances, const TodaysRace& todaysRace, LiveTickets& live,
                 Results& results) {
  results.endedTicketCount = 0;
  for (Exotic kind : SPAN_KINDS) {
    results.exoticPayoff[At(kind)] = 0;
    results.exoticWinners[At(kind)] = Combo{};
  }
  const ExoticRules& rules = RulesFor(settings.track).exotics;
  if (!rules.sold) return;
  const int race = day.raceNumber;
  // A pool whose legs would run past the day's last race is never opened:
  // its tickets, if any were sold, are refunded with the day's end.
  for (Exotic kind : SPAN_KINDS) {
    if (race + ExoticPicks(kind) - 1 <= settings.lastRace) OpenPool(live, tote, kind, race);
  }
  const std::int16_t winner = todaysRace.finishOrder[1];
  for (int i = 1; i <= SPAN_POOLS; ++i) {
    SpanPool& pool = live.spanPool[i];
    if (pool.firstRace == 0) continue;
    const int leg = race - pool.firstRace;
    const int legs = ExoticPicks(pool.kind);
    if (leg < 0 || leg >= legs) continue;
    pool.winners[static_cast<std::size_t>(leg)] = winner;
    pool.winnerShare[static_cast<std::size_t>(leg)] = CrowdLegShare(chances, winner);
    if (leg + 1 < legs) continue;
    const double payoff =
        SpanPoolPayoff(pool, rules.take[At(pool.kind)], SpanStakesOn(live, pool, pool.winners));
    results.exoticPayoff[At(pool.kind)] = payoff;
    results.exoticWinners[At(pool.kind)] = pool.winners;
    EndPool(pool, live, results);
    pool = SpanPool{};
  }
}

std::vector<ExoticTicket> RefundLiveTickets(Players& players, LiveTickets& live, int race) {
  std::vector<ExoticTicket> refunded;
  for (int i = 1; i <= live.liveTicketCount; ++i) {
    const ExoticTicket& t = live.liveTicket[i];
    if (t.player >= 1 && t.player <= players.playerCount) {
      players.bankroll[t.player] += TicketCost(t);
      // The day's result counts the stake back, as it counted it out.
      if (race >= 1 && race <= RACES_PER_DAY) players.raceProfit[t.player][race] += TicketCost(t);
    }
    refunded.push_back(t);
  }
  live = LiveTickets{};
  return refunded;
}

LiveTicketsRecord LiveTicketsRecordOf(const DayProgress& day, const Players& players,
                                      const LiveTickets& live) {
  LiveTicketsRecord r;
  r.day = day.dayNumber;
  r.race = day.raceNumber;
  for (int i = 1; i <= live.liveTicketCount; ++i) {
    ExoticTicket t = live.liveTicket[i];
    t.player = players.playerRecordNo[t.player];
    r.ticket[++r.count] = t;
  }
  return r;
}

bool RefundStrandedTickets(Track track) {
  const LiveTicketsRecord stranded = ReadLiveTickets();
  if (stranded.count == 0) return false;
  // Each player's record once, with every ticket of his back in it; each
  // refund's line as of the race that left it, from his money as the stop
  // left it to his money as the refund leaves it.
  std::map<int, PlayerRecord> refunded;
  std::map<int, double> before;
  for (int i = 1; i <= stranded.count; ++i) {
    const ExoticTicket& t = stranded.ticket[i];
    auto [it, added] = refunded.try_emplace(t.player);
    if (added) it->second = ReadPlayer(t.player);
    before.try_emplace(t.player, it->second.bankroll);
    it->second.bankroll += TicketCost(t);
  }
  const bool exoticColumns = racelog::TicketLogHasExoticColumns(track);
  GameState asLeft;
  asLeft.dayNumber = stranded.day;
  asLeft.raceNumber = stranded.race;
  asLeft.playerCount = 1;
  std::string lines;
  for (int i = 1; i <= stranded.count; ++i) {
    ExoticTicket t = stranded.ticket[i];
    const PlayerRecord& record = refunded.at(t.player);
    asLeft.playerInitials[1] = record.initials;
    asLeft.raceStartBankroll[1] = before.at(t.player);
    asLeft.bankroll[1] = record.bankroll;
    asLeft.borrowed[1] = record.borrowed;
    t.player = 1;
    lines += racelog::RefundLine(asLeft, t, exoticColumns);
  }
  std::vector<journal::Entry> changes;
  for (auto& [recordNo, record] : refunded) {
    if (record.bankroll > record.highSeason) record.highSeason = record.bankroll;
    const PlayerBytes bytes = EncodePlayer(record);
    changes.push_back({journal::FileCode::Player, recordNo, {bytes.begin(), bytes.end()}});
  }
  const LiveTicketsBytes none = EncodeLiveTickets({});
  changes.push_back({journal::FileCode::LiveTickets, 0, {none.begin(), none.end()}});
  journal::Commit({ReadSettings().dayNumber, 0}, changes,
                  {{journal::LogCode::Tickets, racelog::TicketsHeader(exoticColumns), lines}});
  return true;
}

}  // namespace torvale

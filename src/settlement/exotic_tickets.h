// The real track's trifecta, superfecta, quinella, daily double and pick
// tickets as settlement pays them, lists them on the ticket screens and
// writes them to the race log.
#pragma once

#include <string>
#include <string_view>

#include "shell/game_state.h"
#include "shell/wagers.h"

namespace torvale {

// The race of the ticket's last leg: its only race for one race's finish.
constexpr int LastLeg(const ExoticTicket& ticket) {
  return SpansRaces(ticket.kind) ? ticket.firstRace + ExoticPicks(ticket.kind) - 1
                                 : ticket.firstRace;
}

// What a trifecta, superfecta or quinella ticket of this race returns: its
// stake over the unit times the payoff, where it covers the combination
// paid on; nothing when it does not or the pool paid nothing. Not rounded.
double ExoticReturn(const Results& results, const ExoticTicket& ticket);

// One of player p's tickets of the new kinds, in the order the ticket
// screen lists them: this race's trifectas, superfectas and quinellas,
// then the daily doubles and picks whose last leg this race was, then those
// bought before this race that go on to later legs.
struct ExoticEntry {
  const ExoticTicket& ticket;
  double returned;  // what it paid; 0 for a loser or one still running
  bool running;     // bought this race, its last leg still to come
};
template <class Visit>
void ForEachExoticTicket(const GameState& gs, int p, Visit visit) {
  for (int i = 1; i <= gs.exoticTicketCount; ++i) {
    const ExoticTicket& t = gs.exoticTicket[i];
    if (t.player == p) visit(ExoticEntry{t, ExoticReturn(gs, t), false});
  }
  for (int i = 1; i <= gs.endedTicketCount; ++i) {
    const ExoticTicket& t = gs.endedTicket[i];
    if (t.player == p) visit(ExoticEntry{t, gs.endedTicketPaid[i], false});
  }
  for (int i = 1; i <= gs.liveTicketCount; ++i) {
    const ExoticTicket& t = gs.liveTicket[i];
    if (t.player == p && t.firstRace == gs.raceNumber && LastLeg(t) > gs.raceNumber)
      visit(ExoticEntry{t, 0.0, true});
  }
}

// A ticket's horses: straight (one a place), a box (the same horses in
// every place of one race's finish) or otherwise a wheel.
enum class TicketShape { Straight, Box, Wheel };
TicketShape ShapeOf(const ExoticTicket& ticket);

// The horses one place (or leg) takes, in number order, `between` each:
// "1358", "1+3+5+8".
std::string PlaceHorses(std::uint8_t picks, std::string_view between);
// The ticket's places (or legs) one after another, `betweenPlaces` between
// them and `betweenHorses` between a place's horses: "3-125-125".
std::string TicketHorses(const ExoticTicket& ticket, std::string_view betweenHorses,
                         std::string_view betweenPlaces);
// A combination as the results show it: "3-5-1", a quinella "3-5".
std::string ComboText(Exotic kind, const Combo& combo, std::string_view between = "-");

// The name of the kind on the screens and the printed results.
std::string_view ExoticLabel(Exotic kind);

}  // namespace torvale

// The new kinds' tickets: what one of this race returns, on the unit its
// payoff is quoted for (tote/tote.h), and how its horses are written.
#include "settlement/exotic_tickets.h"

#include <bit>

#include "shell/text.h"
#include "tote/tote.h"

namespace torvale {

double ExoticReturn(const Results& results, const ExoticTicket& ticket) {
  const int k = ExoticIndex(ticket.kind);
  if (results.exoticPayoff[k] <= 0 || !Covers(ticket, results.exoticWinners[k])) return 0.0;
  return ticket.stake / ExoticPayoffUnit(ticket.kind) * results.exoticPayoff[k];
}

TicketShape ShapeOf(const ExoticTicket& ticket) {
  const int n = ExoticPicks(ticket.kind);
  bool straight = true;
  bool same = true;
  for (int i = 0; i < n; ++i) {
    straight = straight && std::popcount(ticket.picks[i]) == 1;
    same = same && ticket.picks[i] == ticket.picks[0];
  }
  if (straight) return TicketShape::Straight;
  // Legs of different races taking the same horses are no box: each leg
  // is its own race.
  return same && !SpansRaces(ticket.kind) ? TicketShape::Box : TicketShape::Wheel;
}

std::string PlaceHorses(std::uint8_t picks, std::string_view between) {
  std::string text;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    if (!Takes(picks, h)) continue;
    if (!text.empty()) text += between;
    text += Num(h);
  }
  return text;
}

std::string TicketHorses(const ExoticTicket& ticket, std::string_view betweenHorses,
                         std::string_view betweenPlaces) {
  std::string text;
  for (int i = 0; i < ExoticPicks(ticket.kind); ++i) {
    if (i > 0) text += betweenPlaces;
    text += PlaceHorses(ticket.picks[i], betweenHorses);
  }
  return text;
}

std::string ComboText(Exotic kind, const Combo& combo, std::string_view between) {
  std::string text;
  for (int i = 0; i < ExoticPicks(kind); ++i) {
    if (i > 0) text += between;
    text += Num(combo[i]);
  }
  return text;
}

std::string_view ExoticLabel(Exotic kind) {
  switch (kind) {
    case Exotic::Trifecta:
      return "TRIFECTA";
    case Exotic::Superfecta:
      return "SUPERFECTA";
    case Exotic::Quinella:
      return "QUINELLA";
    case Exotic::DailyDouble:
      return "DAILY DBL";
    case Exotic::Pick3:
      return "PICK 3";
    case Exotic::Pick4:
      return "PICK 4";
  }
  return {};
}

}  // namespace torvale

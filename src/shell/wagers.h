// The wagers a real track sells beside win, place, show and the exacta:
// what each names, what it is quoted for, and how a ticket of one is held.
//
// The trifecta, superfecta and quinella are settled by the race they are
// bought for; the daily double and the picks name the winners of races in
// a row, starting with the race they are bought before, and live until
// their last leg is run.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "shell/table.h"

namespace torvale {

enum class Exotic : std::uint8_t { Trifecta, Superfecta, Quinella, DailyDouble, Pick3, Pick4 };
inline constexpr int EXOTIC_KINDS = 6;
inline constexpr std::array<Exotic, EXOTIC_KINDS> ALL_EXOTICS = {
    Exotic::Trifecta,    Exotic::Superfecta, Exotic::Quinella,
    Exotic::DailyDouble, Exotic::Pick3,      Exotic::Pick4};

constexpr int ExoticIndex(Exotic kind) { return static_cast<int>(kind); }

// Whether the wager names the winners of races in a row rather than the
// order of one race's finish.
constexpr bool SpansRaces(Exotic kind) {
  return kind == Exotic::DailyDouble || kind == Exotic::Pick3 || kind == Exotic::Pick4;
}

// How many horses one combination names: places of the finish, or legs.
constexpr int ExoticPicks(Exotic kind) {
  switch (kind) {
    case Exotic::Quinella:
    case Exotic::DailyDouble:
      return 2;
    case Exotic::Trifecta:
    case Exotic::Pick3:
      return 3;
    case Exotic::Superfecta:
    case Exotic::Pick4:
      return 4;
  }
  return 0;
}

// The kind as tickets.csv names it.
constexpr std::string_view ExoticName(Exotic kind) {
  switch (kind) {
    case Exotic::Trifecta:
      return "trifecta";
    case Exotic::Superfecta:
      return "superfecta";
    case Exotic::Quinella:
      return "quinella";
    case Exotic::DailyDouble:
      return "daily_double";
    case Exotic::Pick3:
      return "pick3";
    case Exotic::Pick4:
      return "pick4";
  }
  return {};
}

// One combination: the horses in finishing order (a quinella's pair with
// the lower number first), or each leg's winner in the order of the legs;
// places past ExoticPicks are 0.
using Combo = std::array<std::int16_t, 4>;

// The horses a ticket takes for each place (or leg), one bit a horse: bit
// h - 1 of picks[i] holds horse h. A straight ticket has one horse in each
// place, a box the same horses in every place, a wheel one horse keyed in
// a place and several in the others. The ticket's combinations are every
// choice of one horse a place, with no horse twice in one race's finish
// (a quinella's pair counted once).
struct ExoticTicket {
  Exotic kind = Exotic::Trifecta;
  std::array<std::uint8_t, 4> picks{};
  double stake = 0.0;          // dollars on each combination
  std::int16_t player = 0;     // 1..MAX_PLAYERS; 0: an unused place
  std::int16_t firstRace = 0;  // the race it was bought before: its only race, or its first leg
};

constexpr bool Takes(std::uint8_t picks, int horse) { return (picks >> (horse - 1) & 1) != 0; }

// Whether the ticket holds the combination: its horse in each place (or
// leg) is one the ticket takes there; a quinella holds its pair in either
// order.
constexpr bool Covers(const ExoticTicket& ticket, const Combo& combo) {
  const int n = ExoticPicks(ticket.kind);
  bool straight = true;
  for (int i = 0; i < n; ++i)
    straight =
        straight && combo[i] >= 1 && combo[i] <= FIELD_SIZE && Takes(ticket.picks[i], combo[i]);
  if (straight || ticket.kind != Exotic::Quinella) return straight;
  return combo[0] >= 1 && combo[1] >= 1 && Takes(ticket.picks[0], combo[1]) &&
         Takes(ticket.picks[1], combo[0]);
}

// How many combinations the ticket holds, each at its stake.
constexpr int ComboCount(const ExoticTicket& ticket) {
  const int n = ExoticPicks(ticket.kind);
  if (SpansRaces(ticket.kind)) {
    int count = 1;
    for (int i = 0; i < n; ++i)
      count *= std::popcount(ticket.picks[i]);
    return count;
  }
  // One race's finish: no horse twice. A quinella's pair is one
  // combination in either order.
  int count = 0;
  for (int a = 1; a <= FIELD_SIZE; ++a)
    for (int b = 1; b <= FIELD_SIZE; ++b) {
      if (b == a) continue;
      if (ticket.kind == Exotic::Quinella) {
        if (b > a &&
            Covers(ticket, Combo{static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 0, 0}))
          ++count;
        continue;
      }
      if (!Takes(ticket.picks[0], a) || !Takes(ticket.picks[1], b)) continue;
      for (int c = 1; c <= FIELD_SIZE; ++c) {
        if (c == a || c == b || !Takes(ticket.picks[2], c)) continue;
        if (n == 3) {
          ++count;
          continue;
        }
        for (int d = 1; d <= FIELD_SIZE; ++d)
          if (d != a && d != b && d != c && Takes(ticket.picks[3], d)) ++count;
      }
    }
  return count;
}

// What the ticket costs.
constexpr double TicketCost(const ExoticTicket& ticket) {
  return ticket.stake * ComboCount(ticket);
}

}  // namespace torvale

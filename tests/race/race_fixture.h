// Race cards made in memory for the race tests and the race benchmark: no
// data files, so thousands of races can be run in a few seconds.
#pragma once

#include <array>
#include <cstdint>

#include "platform/null_console.h"
#include "race/race.h"
#include "race/race_internal.h"
#include "shell/console.h"
#include "shell/game_state.h"

namespace torvale::testing {

// Installs the null console for the life of the object: a race without a
// screen or delays.
class Headless {
 public:
  NullConsole console;

 private:
  ScopedConsole installed_{console};
};

// A plausible card drawn from `seed`: horses of one class band with figures,
// weights, distinct jockeys, up to three past races each, careers, the class
// letter, opening pools and odds. Betting is closed, as when the race runs.
GameState MakeRaceCard(std::uint64_t seed, char colorMonitor = 'Y');

// MakeRaceCard on the real track; `strong`, when not 0, is a post given far
// better figures than the rest, a field with a clear favourite.
GameState MakeRealCard(std::uint64_t seed, int strong = 0);

// A plain card for tests that set the race up by hand: named horses
// ("ALPHA" .. "HOTEL"), no past races, no starts, class 'A', the race
// screen's slots in post order.
GameState MakePlainCard(char colorMonitor = 'Y');

// The finishing order 1..8 in post order, as a race stands before anything
// has ranked it.
void OrderInPostOrder(GameState& gs);

// A race standing at call `callIndex` with these progress values (post order).
RaceState RaceAt(int callIndex, const std::array<int, FIELD_SIZE>& progress);

// Ranks the field at race.callIndex (1..7) and shows that call as the race
// screen plays it back: the horses on the move, the field, the panel.
void RankAndShow(GameState& gs, RaceState& race);

// True when t[1..8] holds each of 1..8 once.
bool IsPermutation(const PerHorse<std::int16_t>& t);

}  // namespace torvale::testing

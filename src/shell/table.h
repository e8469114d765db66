// Table: the game's 1-based arrays.
//
// Every table of the game is numbered from 1 (players 1..4, horses 1..8, past
// races 1..3, points of call 1..7), so the storage offset is taken in exactly
// one place, here. Index 0 does not exist; a bad index trips an assertion.
#pragma once

#include <array>
#include <cassert>

namespace torvale {

template <class T, int N>
struct Table {
  static_assert(N > 0);
  std::array<T, N> items{};

  static constexpr int size() { return N; }

  constexpr T& operator[](int i) {
    assert(i >= 1 && i <= N && "table index out of range");
    return items[static_cast<std::size_t>(i - 1)];
  }
  constexpr const T& operator[](int i) const {
    assert(i >= 1 && i <= N && "table index out of range");
    return items[static_cast<std::size_t>(i - 1)];
  }

  constexpr void Fill(const T& value) { items.fill(value); }
  friend constexpr bool operator==(const Table&, const Table&) = default;
};

inline constexpr int MAX_PLAYERS = 4;
inline constexpr int FIELD_SIZE = 8;  // every race has exactly eight horses
inline constexpr int PAST_RACES = 3;  // r = 3 is the most recent
inline constexpr int CALLS = 7;       // points of call, START .. FINISH
inline constexpr int RACES_PER_DAY = 9;
inline constexpr int EXACTA_PAIRS = 56;
// The real track's exotic tickets of one race, every player's; the daily
// double and pick tickets alive at once; the pools of those, one per kind
// and first leg.
inline constexpr int RACE_EXOTIC_TICKETS = 48;
inline constexpr int LIVE_TICKETS = 48;
inline constexpr int SPAN_POOLS = 3 * RACES_PER_DAY;

template <class T>
using PerPlayer = Table<T, MAX_PLAYERS>;
template <class T>
using PerHorse = Table<T, FIELD_SIZE>;
template <class T>
using PerPast = Table<T, PAST_RACES>;
template <class T>
using PerCall = Table<T, CALLS>;

}  // namespace torvale

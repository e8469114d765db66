// The one ordering rule for horses, jockeys and handicappers, shared by the
// card set-up, the race and the standings.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "shell/table.h"

namespace torvale {

// Standing 1 for the largest value; of equal values the higher number
// stands first. The standings are 1..N and distinct.
template <class T, int N>
Table<int, N> RankByValue(const Table<T, N>& v) {
  Table<int, N> standing;
  if constexpr (std::is_integral_v<T> && sizeof(T) <= 2 && N < 256) {
    // The race ranks its field after every segment. A small whole value
    // and its number make one key (the higher number the larger key on a
    // tie), and a standing is then a count of keys at least as large:
    // compares without a branch, which the race's close, shifting values
    // would mispredict half the time.
    std::array<std::int32_t, N> key{};
    for (int i = 1; i <= N; ++i)
      key[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(v[i]) * 256 + i;
    for (int i = 1; i <= N; ++i) {
      int s = 0;
      for (std::int32_t other : key)
        s += static_cast<int>(other >= key[static_cast<std::size_t>(i - 1)]);
      standing[i] = s;
    }
  } else {
    // Counted without a branch too: the race ranks the win pools once a
    // race, values the branch would guess wrong as often as right. A value
    // above and an equal one never both hold, so their counts add.
    for (int i = 1; i <= N; ++i) {
      int s = 0;
      for (int j = 1; j <= N; ++j)
        s += static_cast<int>(v[j] > v[i]) +
             (static_cast<int>(v[j] == v[i]) & static_cast<int>(j >= i));
      standing[i] = s;
    }
  }
  return standing;
}

// order[standing[i]] = i: the entries from the largest value down.
template <int N>
Table<int, N> OrderOfStandings(const Table<int, N>& standing) {
  Table<int, N> order;
  for (int i = 1; i <= N; ++i)
    order[standing[i]] = i;
  return order;
}

}  // namespace torvale

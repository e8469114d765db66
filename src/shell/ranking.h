// The one ordering rule for horses, jockeys and handicappers, shared by the
// card set-up, the race and the standings.
#pragma once

#include "shell/table.h"

namespace torvale {

// Standing 1 for the largest value; of equal values the higher number
// stands first. The standings are 1..N and distinct.
template <class T, int N>
Table<int, N> RankByValue(const Table<T, N>& v) {
  Table<int, N> standing;
  for (int i = 1; i <= N; ++i) {
    int s = 0;
    for (int j = 1; j <= N; ++j) {
      if (v[j] > v[i] || (v[j] == v[i] && j >= i)) ++s;
    }
    standing[i] = s;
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

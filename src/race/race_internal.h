// What the race's own files share, and what their tests look into: the
// margin-row lookup, the race call's texts and the pieces of a segment.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "race/race.h"

namespace torvale {

// --- Margin rows -------------------------------------------------------
// A margin table is read top to bottom and every row that holds overwrites
// the text, so the last matching row wins. Written that way the tables read
// exactly like the old charts they come from.
enum class MarginTest { AtLeast, Above, AtMost };

struct MarginRow {
  MarginTest test;
  int limit;  // tenths of a length
  std::string_view text;
};

constexpr bool RowHolds(const MarginRow& row, int m) {
  switch (row.test) {
    case MarginTest::AtLeast:
      return m >= row.limit;
    case MarginTest::Above:
      return m > row.limit;
    case MarginTest::AtMost:
      return m <= row.limit;
  }
  return false;
}

// The text of the last row that holds for m, or `none` when no row does.
template <std::size_t N>
constexpr std::string_view LastMatchingRow(const std::array<MarginRow, N>& rows, int m,
                                           std::string_view none) {
  std::string_view text = none;
  for (const MarginRow& row : rows) {
    if (RowHolds(row, m)) text = row.text;
  }
  return text;
}

// --- Race call texts ---------------------------------------------------
std::string_view PositionPhrase(int k);     // " out in front" .. " trails."
std::string_view RunningMarginText(int m);  // calls 1..6, over the next horse
std::string_view FinalMarginPhrase(int m);  // after the race, first three
// The lengths column of the call panel for a horse `lengths` behind the
// leader (not used for the leader or a horse without its jockey).
std::string LengthsColumnText(double lengths);

// --- Pieces of a segment -----------------------------------------------
// Runs segment s (1..7) for the eight horses in post order.
void RunSegment(GameState& gs, RaceState& race, int s);
// The drag of horses that ran far back at call s in their past races.
int PastPositionDrag(GameState& gs, int s, int h, double d);
// The career in-the-money bonus of segment 4, 0..5.
int InTheMoneyBonus(const GameState& gs, int h);

// --- Small shared helpers ----------------------------------------------
// A one-in-n event: random(n) + 1 = 2.
inline bool OneIn(GameState& gs, int n) { return Random(gs, n) + 1 == 2; }

// Progress is kept in 16 bits, as the old program kept it; sums are made in
// int and stored back.
inline void AddProgress(RaceState& race, int h, int amount) {
  race.progress[h] = static_cast<std::int16_t>(race.progress[h] + amount);
}

// Lengths are whole tenths held in a real; comparing them in tenths keeps a
// gain of exactly one and a half lengths from reading as a hair more.
int Tenths(double lengths);

// A time in seconds with one decimal, right-aligned in at least 2.
std::string Fmt(double seconds);

}  // namespace torvale

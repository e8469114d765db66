// The one ordering rule for horses, jockeys and handicappers.
#include "shell/ranking.h"

#include <gtest/gtest.h>

#include <array>

namespace torvale {
namespace {

TEST(RankByValue, LargestFirstAndTheHigherNumberFirstOnTies) {
  Table<double, 4> v;
  v.items = {3.0, 1.0, 3.0, 2.0};
  const Table<int, 4> standing = RankByValue(v);
  EXPECT_EQ(standing.items, (std::array<int, 4>{2, 4, 1, 3}));
  EXPECT_EQ(OrderOfStandings(standing).items, (std::array<int, 4>{3, 1, 4, 2}));

  Table<int, 24> jockeys;  // 24 equal: the standings run backwards
  jockeys.Fill(7);
  const Table<int, 24> s = RankByValue(jockeys);
  for (int i = 1; i <= 24; ++i)
    EXPECT_EQ(s[i], 25 - i);
}

}  // namespace
}  // namespace torvale

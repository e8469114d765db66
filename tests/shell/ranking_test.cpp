// The one ordering rule for horses, jockeys and handicappers.
#include "shell/ranking.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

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

// Small whole values (the race's progress) are ranked by a key of value and
// number; the standings must be those of the rule itself, up to the ends
// of the 16 bits and with ties anywhere in the field.
TEST(RankByValue, SixteenBitValuesStandAsTheRuleSays) {
  const std::array<std::array<std::int16_t, 8>, 5> fields = {{
      {32767, -32768, 0, 32767, -32768, 1, -1, 0},
      {5, 5, 5, 5, 5, 5, 5, 5},
      {-3, -2, -1, 0, 1, 2, 3, 4},
      {4, 3, 2, 1, 0, -1, -2, -3},
      {100, 7, 100, 7, 100, 7, 32766, 32767},
  }};
  for (const auto& field : fields) {
    Table<std::int16_t, 8> v;
    v.items = field;
    const Table<int, 8> standing = RankByValue(v);
    for (int i = 1; i <= 8; ++i) {
      int expected = 0;
      for (int j = 1; j <= 8; ++j)
        expected += v[j] > v[i] || (v[j] == v[i] && j >= i) ? 1 : 0;
      EXPECT_EQ(standing[i], expected) << "horse " << i << " at " << v[i];
    }
  }
}

}  // namespace
}  // namespace torvale

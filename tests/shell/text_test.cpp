// Fixed-capacity texts, numbers as text and 1-based tables.
#include "shell/text.h"

#include <gtest/gtest.h>

#include "shell/table.h"

namespace torvale {
namespace {

TEST(Text, CutsOnAssignmentToItsCapacity) {
  Text<5> jockey = "Velasquez Jr";  // a 12-character name in a 5-character field
  EXPECT_EQ(jockey, "Velas");
  EXPECT_EQ(jockey.size(), 5);
  Text<3> shortOne = "ab";
  EXPECT_EQ(shortOne, "ab");
}

TEST(Text, ShorterValueLeavesNoTraceOfTheOlder) {
  Text<6> t = "1:41.0";
  t = "-9";
  EXPECT_EQ(t.view(), "-9");
  EXPECT_EQ(t[2], '\0');
}

TEST(Text, KeepsCodePage437Bytes) {
  Text<3> half = "-9\xAB";
  EXPECT_EQ(static_cast<unsigned char>(half[2]), 0xAB);
}

TEST(NumberText, WidthsAndDecimals) {
  EXPECT_EQ(Num(42), "42");
  EXPECT_EQ(Num(-7, 4), "  -7");
  EXPECT_EQ(Num(12345, 3), "12345");  // a wider number takes the room it needs
  EXPECT_EQ(Real(1000.0, 9, 2), "  1000.00");
  EXPECT_EQ(Real(2.25, 4, 1), " 2.3");  // halves away from zero
  EXPECT_EQ(Real(-0.001, 5, 2), " 0.00");
  EXPECT_EQ(Real(123456.789, 5, 2), "123456.79");
}

TEST(Table, IsIndexedFromOne) {
  Table<int, 3> t;
  t[1] = 10;
  t[3] = 30;
  EXPECT_EQ(t.items[0], 10);
  EXPECT_EQ(t.items[2], 30);
#ifndef NDEBUG
  EXPECT_DEATH(t[0] = 1, "table index out of range");
  EXPECT_DEATH(t[4] = 1, "table index out of range");
#endif
}

}  // namespace
}  // namespace torvale

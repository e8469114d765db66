// Fixed-capacity texts, numbers as text and 1-based tables.
#include "shell/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shell/game_state.h"  // Nearest, as the tote board rounded its pools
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

// Each screen's money as it was written before the screens shared one
// formatter: the mark, the width, cents or whole dollars rounded.
TEST(MoneyText, EveryScreensWidth) {
  struct Case {
    double amount;
    MoneyFormat format;
    std::string_view text;
  };
  const Case cases[] = {
      {250.0, money::FIGURE, "$250.00"},
      {1.0, money::FIGURE, "$1.00"},
      {1000.0, money::WHOLE_FIGURE, "$1000"},
      {-42.5, money::AMOUNT, "$   -42.50"},
      {1234567.891, money::AMOUNT, "$1234567.89"},  // wider when it must be
      {4.2, money::PAYOFF, "$  4.20"},
      {123.45, money::EXACTA_PAYOFF, "$ 123.45"},
      {1000.0, money::NEW_PLAYER, "$ 1000.00"},
      {0.0, money::NEW_PLAYER, "$    0.00"},
      {2.5, money::POOL, "    3"},  // halves away from zero
      {0.4, money::POOL, "    0"},
      {123456.5, money::POOL_TOTAL, "123457"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Money(c.amount, c.format), c.text) << c.amount;
}

// The pools were written as whole numbers by Nearest: the same text.
TEST(MoneyText, WholeDollarsAreTheNearestWholeNumber) {
  for (double amount = 0.0; amount < 3000.0; amount += 0.25)
    EXPECT_EQ(Money(amount, money::POOL), Num(Nearest(amount), 5)) << amount;
}

// Real writes the usual numbers from their whole number of hundredths (or
// tenths...) instead of through printf; the text must be printf's own for
// every width and number of decimals, halves, negatives that round to
// zero, and numbers too large for the short way.
TEST(NumberText, RealIsPrintfsTextOfTheRoundedNumber) {
  auto printed = [](double value, int width, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0) rounded = 0.0;
    char buffer[64];  // as long as a text of Real has ever been
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, rounded);
    return std::string(buffer);
  };
  std::vector<double> values = {0.0,   -0.0,   0.005,   -0.005, 0.049,  -0.049, 0.05,
                                -0.05, 2.25,   -2.25,   1.005,  99.995, 1e9,    -1e9,
                                1e13,  0x1p50, -0x1p50, 1e16,   1e300,  -1e300, 123456.789};
  std::mt19937_64 engine(23);
  std::uniform_real_distribution<double> money(-20000.0, 20000.0);
  std::uniform_real_distribution<double> odds(0.0, 100.0);
  for (int i = 0; i < 5000; ++i)
    values.insert(values.end(), {money(engine), odds(engine), odds(engine) / 1000});
  for (int decimals = 0; decimals <= 10; ++decimals) {
    for (int width : {0, 1, 4, 9, 12}) {
      for (double value : values)
        ASSERT_EQ(Real(value, width, decimals), printed(value, width, decimals))
            << value << " in " << width << " with " << decimals << " decimals";
    }
  }
}

// The seed on the command line, the numbers of a recording and the tools'
// options all go through this one reader, so what it refuses matters.
TEST(ParseWhole, TakesPlainDigitsAloneThatFit) {
  EXPECT_EQ(ParseWhole<std::uint64_t>("0"), 0u);
  EXPECT_EQ(ParseWhole<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(ParseWhole<int>("-7"), -7);
  EXPECT_EQ(ParseWhole<int>("0042"), 42);
  for (const char* refused : {"", " 5", "5 ", "+5", "5x", "1.0", "0x10", "-"})
    EXPECT_EQ(ParseWhole<int>(refused), std::nullopt) << '"' << refused << '"';
  EXPECT_EQ(ParseWhole<std::uint64_t>("-1"), std::nullopt);
  EXPECT_EQ(ParseWhole<std::uint64_t>("18446744073709551616"), std::nullopt);
  EXPECT_EQ(ParseWhole<int>("2147483648"), std::nullopt);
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

// The chart's margin texts and the race call's margin phrases, at the edges
// of their rows.
#include <gtest/gtest.h>

#include <string>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/console.h"

namespace torvale {
namespace {

// Pins the functions that turn a margin in tenths of a length into chart texts, spoken phrases and
// column entries. Tables pair a margin with its exact text, spelling and padding included, and
// mostly sit on both sides of the step from one text to the next. The last test compares the
// one-decimal writer with the general number format over a wide range.
struct MarginCase {
  int m;
  const char* text;
};

TEST(BehindLeaderText, LastMatchingRowWins) {
  // Halves are told apart up to 99; from 100 the margin rounds to whole lengths, so 104 gives
  // "-10" and 105 gives "-11". Keep \xAB last in its literal, since a hex escape swallows any hex
  // digits after it.
  const MarginCase cases[] = {
      {-5, "-ns"},    {0, "-ns"},   {2, "-ns"},     {3, "-hd"},   {4, "-hd"},     {5, "-nk"},
      {6, "-nk"},     {7, "-hf"},   {9, "-hf"},     {10, "-1 "},  {14, "-1 "},    {15, "-1\xAB"},
      {19, "-1\xAB"}, {20, "-2 "},  {25, "-2\xAB"}, {94, "-9 "},  {95, "-9\xAB"}, {99, "-9\xAB"},
      {100, "-10"},   {104, "-10"}, {105, "-11"},   {154, "-15"}, {155, "-16"},   {164, "-16"},
      {167, "-20"},   {500, "-20"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BehindLeaderText(c.m, "xyz").str(), c.text) << "margin " << c.m;
  }
}

TEST(BehindLeaderText, GapBetweenSixteenAndTwentyKeepsThePreviousText) {
  // No row covers 165 and 166, so the second argument comes back unchanged.
  for (int m : {165, 166}) {
    EXPECT_EQ(BehindLeaderText(m, "-7\xAB").str(), "-7\xAB") << m;
    EXPECT_EQ(BehindLeaderText(m, "   ").str(), "   ") << m;
  }
}

TEST(NextHorseMarginText, LastMatchingRowWins) {
  // Unlike the table above, this one has no gap: 64 is still "-6 ", and "-10" holds from 65 on.
  const MarginCase cases[] = {
      {-30, "-ns"}, {-1, "-ns"},    {0, "-ns"},     {2, "-ns"},   {3, "-hd"},     {4, "-hd"},
      {6, "-nk"},   {7, "-hf"},     {9, "-hf"},     {14, "-1 "},  {15, "-1\xAB"}, {19, "-1\xAB"},
      {24, "-2 "},  {55, "-5\xAB"}, {59, "-5\xAB"}, {60, "-6 "},  {64, "-6 "},    {65, "-10"},
      {164, "-10"}, {165, "-10"},   {166, "-10"},   {167, "-10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextHorseMarginText(c.m).str(), c.text) << "margin " << c.m;
}

TEST(RunningMarginText, SpellsTheLengthsAsTheCallerDoes) {
  const MarginCase cases[] = {
      {-2, " by a nose, "},       {0, " by a nose, "},
      {2, " by a nose, "},        {3, " by a head, "},
      {4, " by a head, "},        {5, " by half a lenght, "},
      {6, " by half a lenght, "}, {7, " by 1 lenght, "},
      {14, " by 1 lenght, "},     {15, " by 1 1/2 lenghts, "},
      {20, " by 2 lenghts, "},    {29, " by 2 1/2 lenghts, "},
      {34, " by 3 lenghts, "},    {35, " and draws aways from the rest,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunningMarginText(c.m), c.text) << "margin " << c.m;
}

TEST(FinalMarginPhrase, ForTheResultsScreen) {
  // The steps differ from the running call's: 7 is a half here but a whole length there.
  const MarginCase cases[] = {
      {-4, " by a nose,"}, {2, " by a nose,"}, {3, " by a head,"}, {6, " by a neck"},
      {7, " by a half"},   {9, " by a half"},  {10, " by 1  "},    {14, " by 1  "},
      {19, " by 1 1/2"},   {24, " by 2 "},     {29, " by 2 1/2"},  {34, " by 3  "},
      {35, " easily"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FinalMarginPhrase(c.m), c.text) << "margin " << c.m;
}

TEST(LengthsColumnText, WordsForTheShortMarginsOneDecimalOtherwise) {
  // Numbers are padded to four characters, the length of the words, but never cut: 1000 tenths
  // takes five.
  const struct {
    int tenths;
    const char* text;
  } cases[] = {
      {0, "Nose"},   {2, "Nose"},   {3, "Head"},     {4, "Head"},  {6, "Neck"},
      {7, "Half"},   {9, "Half"},   {10, " 1.0"},    {25, " 2.5"}, {120, "12.0"},
      {513, "51.3"}, {999, "99.9"}, {1000, "100.0"},  // a loose horse far out widens it
  };
  for (const auto& c : cases)
    EXPECT_EQ(LengthsColumnText(c.tenths), c.text) << c.tenths;
}

// The lengths column and the times are written digit by digit; they read
// exactly as the screens' own number format writes them.
TEST(OneDecimal, WritesWhatTheScreensNumberFormatWrites) {
  for (int width : {2, 4}) {
    // Covers both signs and the step through zero, where a value such as -5 has no whole part to
    // carry its minus sign.
    for (int tenths = -12000; tenths <= 12000; ++tenths) {
      ASSERT_EQ(OneDecimal(tenths, width).str(), Real(tenths / 10.0, width, 1))
          << tenths << " in " << width;
    }
  }
  // The ends of the 16-bit range. The width is a minimum, so 2 still lets all seven characters
  // through.
  EXPECT_EQ(OneDecimal(-32768, 2), "-3276.8");
  EXPECT_EQ(OneDecimal(32767, 4), "3276.7");
}

}  // namespace
}  // namespace torvale

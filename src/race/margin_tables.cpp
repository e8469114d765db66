// The margin tables of the chart: lengths behind the leader, and the lead
// over the next horse. 0xAB is the one-half sign of the PC character set.
#include <array>

#include "race/race.h"
#include "race/race_internal.h"

namespace torvale {

namespace {

using enum MarginTest;

// Lengths behind the leader (for the leader: its lead over the second).
// 165 and 166 tenths fall between "-16" and "-20" and match no row.
// clang-format off
constexpr auto BEHIND_LEADER_ROWS = std::to_array<MarginRow>({
    {AtLeast, 167, "-20"},
    {AtMost, 164, "-16"},
    {AtMost, 154, "-15"}, {AtMost, 144, "-14"}, {AtMost, 134, "-13"},
    {AtMost, 124, "-12"}, {AtMost, 114, "-11"}, {AtMost, 104, "-10"},
    {AtMost, 99, "-9\xAB"},
    {AtMost, 94, "-9 "},
    {AtMost, 89, "-8\xAB"}, {AtMost, 84, "-8 "}, {AtMost, 79, "-7\xAB"}, {AtMost, 74, "-7 "},
    {AtMost, 69, "-6\xAB"}, {AtMost, 64, "-6 "}, {AtMost, 59, "-5\xAB"}, {AtMost, 54, "-5 "},
    {AtMost, 49, "-4\xAB"}, {AtMost, 44, "-4 "}, {AtMost, 39, "-3\xAB"}, {AtMost, 34, "-3 "},
    {AtMost, 29, "-2\xAB"}, {AtMost, 24, "-2 "},
    {AtMost, 19, "-1\xAB"},
    {AtMost, 14, "-1 "},
    {AtMost, 9, "-hf"},
    {AtMost, 6, "-nk"},
    {AtMost, 4, "-hd"},
    {AtMost, 2, "-ns"},
});
// clang-format on

// Lead over the next horse. Every margin matches a row; a negative one
// (after a photo) reads "-ns".
// clang-format off
constexpr auto NEXT_HORSE_ROWS = std::to_array<MarginRow>({
    {AtLeast, 65, "-10"},
    {AtMost, 64, "-6 "},
    {AtMost, 59, "-5\xAB"}, {AtMost, 54, "-5 "}, {AtMost, 49, "-4\xAB"}, {AtMost, 44, "-4 "},
    {AtMost, 39, "-3\xAB"}, {AtMost, 34, "-3 "}, {AtMost, 29, "-2\xAB"}, {AtMost, 24, "-2 "},
    {AtMost, 19, "-1\xAB"}, {AtMost, 14, "-1 "},
    {AtMost, 9, "-hf"}, {AtMost, 6, "-nk"}, {AtMost, 4, "-hd"}, {AtMost, 2, "-ns"},
});
// clang-format on

static_assert(LastMatchingRow(BEHIND_LEADER_ROWS, 165, "old") == "old");
static_assert(LastMatchingRow(BEHIND_LEADER_ROWS, 7, "") == "-hf");
static_assert(LastMatchingRow(NEXT_HORSE_ROWS, -3, "") == "-ns");

// Both are read for every horse at every call, so by index.
constexpr MarginTable<Text<3>, BEHIND_LEADER_ROWS.size()> BEHIND_LEADER{BEHIND_LEADER_ROWS};
constexpr MarginTable<Text<4>, NEXT_HORSE_ROWS.size()> NEXT_HORSE{NEXT_HORSE_ROWS};
static_assert(BEHIND_LEADER.AgreesWithItsRows());
static_assert(NEXT_HORSE.AgreesWithItsRows());

}  // namespace

const Text<3>& BehindLeaderText(int m, const Text<3>& previous) {
  return BEHIND_LEADER.Read(m, previous);
}

const Text<4>& NextHorseMarginText(int m) {
  static constexpr Text<4> NONE;  // every margin matches a row
  return NEXT_HORSE.Read(m, NONE);
}

}  // namespace torvale

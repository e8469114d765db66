// What the race's own files share, and what their tests look into: the race
// state, the steps of the simulation, the margin tables, and the race screen
// that plays a decided race back.
//
// Progress is counted in tenths of a length everywhere in the race. The
// simulation files never include the console; only the screen files do.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "race/race.h"

namespace torvale {

inline constexpr int CALL_DELAY_MS = 2000;  // the race's standard wait
inline constexpr int FINAL_PASS = 8;        // callIndex of the official pass

// What only the running race needs; made at the start of the race and gone
// at its end, apart from the record it hands to the screen.
struct RaceState {
  PerHorse<std::int16_t> progress;       // tenths of a length; higher is ahead
  PerHorse<std::int16_t> positionSum;    // positions at calls 2, 3 and 4
  int callIndex = 1;                     // 1..7, then FINAL_PASS
  PerHorse<std::int16_t> lengthsBehind;  // tenths; the leader's: its lead over second
  PerHorse<std::int16_t> prevRank;       // position at the previous call
  bool jockeyLost = false;
  PerHorse<Text<3>> behindLeaderText;
  RaceRecord record;
  // A race run for its finishing order alone, as the real track's chance
  // estimate runs thousands: the same draws and the same order, and the
  // positions at every call (which the race itself reads back), without the
  // call, the margins, the fractions or the texts of the official pass.
  bool orderOnly = false;
  // Each horse's position at the last ranking: what an order-only race
  // records at the call, copied whole instead of horse by horse.
  PerHorse<std::int16_t> standing;
};

// ===========================================================================
// The simulation: computes and records, never shows.
// ===========================================================================

// --- The race from the start -------------------------------------------
// The turns of the betting stage start over for the results.
void StartRace(Turns& turns);
// Betting is closed: the late money, and with it the prices the race is
// run at. The public bets the chances into the tote's pools.
void TakeLateMoney(const Settings& settings, const Chances& chances, DayProgress& day, Tote& tote);
// Segment 1 to the final pass: the race-result data in the game state and
// the record of every call, the photo, the inquiry and the final odds. With
// race.orderOnly, segment 1 to the inquiry: finishOrder and the positions of
// calls 1 to 6; such a race state may be decided again and again, each race
// starting it afresh. It runs the card's horses under the track's rules,
// draws the day's random numbers, reads the tote's odds and marks its
// favourite (RankField), and writes today's race.
void DecideRace(const Settings& settings, DayProgress& day, const Card& card, Tote& tote,
                TodaysRace& today, RaceState& race);

// --- Points of call ------------------------------------------------------
// RankField orders the field at the call (race.callIndex) and writes its
// margins and its call; at the final pass the margins alone. At calls 3, 5
// and 7 it times the fractions (ComputeFractions), and at the half mile the
// favourite is marked on the tote's decimal odds.
void RankField(TodaysRace& today, Tote& tote, RaceState& race);
void ComputeFractions(TodaysRace& today, Tote& tote, RaceState& race);
void RecordCall(TodaysRace& today, const RaceState& race, int c);

// --- Segments ------------------------------------------------------------
// Runs segment s (1..7) for the eight horses in post order, from the
// card's figures, the track's rules and, where the drive reads the board,
// the tote's odds; it draws the day's random numbers.
void RunSegment(const Settings& settings, DayProgress& day, const Card& card, const Tote& tote,
                RaceState& race, int s);
void ApplySegmentDrag(DayProgress& day, const Card& card, RaceState& race, int h);
// The drag of horses that ran far back at call s in their past races.
int PastPositionDrag(DayProgress& day, const Card& card, int s, int h, double d);
// The career in-the-money bonus of segment 4, 0..5.
int InTheMoneyBonus(const Card& card, int h);

// --- Race call -----------------------------------------------------------
// The horses coming from behind, into the record of the call.
void CallMovers(const TodaysRace& today, RaceState& race);
// The phrases of call c (1..7) into callPhrase and the record of the call;
// after the final pass (FINAL_PASS) the margin phrases of the first three.
void CallRace(TodaysRace& today, RaceState& race, int c);

// --- Incidents -----------------------------------------------------------
// When the stewards call for a photo is the track's PhotoRules
// (shell/track_rules.h).
// Each draws on the day's random numbers; the track's rules say how often.
void BreakSlowly(DayProgress& day, RaceState& race);
void CheckLostJockey(const Settings& settings, DayProgress& day, const TodaysRace& today,
                     RaceState& race);
void JudgePhoto(const Settings& settings, DayProgress& day, TodaysRace& today, RaceState& race);
void HoldInquiry(const Settings& settings, DayProgress& day, TodaysRace& today, RaceState& race);

// --- Margin tables -------------------------------------------------------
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

// The same table read by index: the rows are read once, at compile time,
// for every margin from just below the smallest limit to just above the
// largest. Beyond those margins no row changes its mind, so any margin
// outside is read at the nearer end. The texts are kept as T, the type the
// readers store them in, so that a lookup is a plain copy.
template <class T, std::size_t N>
class MarginTable {
 public:
  static constexpr int LOWEST = -1;
  static constexpr int HIGHEST = 168;

  constexpr explicit MarginTable(const std::array<MarginRow, N>& rows) : rows_(rows) {
    for (std::size_t r = 0; r < N; ++r)
      texts_[r] = T(rows[r].text);
    for (int m = LOWEST; m <= HIGHEST; ++m) {
      int last = -1;
      for (std::size_t r = 0; r < N; ++r)
        if (RowHolds(rows[r], m)) last = static_cast<int>(r);
      rowAt_[Slot(m)] = static_cast<std::int8_t>(last);
    }
  }

  // A reference into the table (or to `none`), so that the reader copies the
  // text straight into its own field.
  constexpr const T& Read(int m, const T& none) const {
    const int r = rowAt_[Slot(std::clamp(m, LOWEST, HIGHEST))];
    return r < 0 ? none : texts_[static_cast<std::size_t>(r)];
  }

  // Every limit lies strictly inside the span, and every margin from well
  // below to well above it reads as the rows themselves read. The margins
  // checked stop a few hundred tenths out, where no row can change its mind,
  // so that clang's compile-time step limit is not reached.
  constexpr bool AgreesWithItsRows() const {
    for (const MarginRow& row : rows_)
      if (row.limit <= LOWEST || row.limit >= HIGHEST) return false;
    for (int m = LOWEST - 200; m <= HIGHEST + 300; ++m)
      if (std::string_view(Read(m, T("?"))) != LastMatchingRow(rows_, m, "?")) return false;
    return true;
  }

 private:
  static constexpr std::size_t Slot(int m) { return static_cast<std::size_t>(m - LOWEST); }

  std::array<MarginRow, N> rows_;
  std::array<T, N> texts_{};
  std::array<std::int8_t, HIGHEST - LOWEST + 1> rowAt_{};
};

// The two tables of the chart: lengths behind the leader, and the lead over
// the next horse. 0xAB is the one-half sign of the PC character set. Both
// are read for every horse at every call, so by index, and here, where the
// race's files read them without a call.
namespace chart {

using enum MarginTest;

// Lengths behind the leader (for the leader: its lead over the second).
// 165 and 166 tenths fall between "-16" and "-20" and match no row.
// clang-format off
inline constexpr auto BEHIND_LEADER_ROWS = std::to_array<MarginRow>({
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
inline constexpr auto NEXT_HORSE_ROWS = std::to_array<MarginRow>({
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

inline constexpr MarginTable<Text<3>, BEHIND_LEADER_ROWS.size()> BEHIND_LEADER{BEHIND_LEADER_ROWS};
inline constexpr MarginTable<Text<4>, NEXT_HORSE_ROWS.size()> NEXT_HORSE{NEXT_HORSE_ROWS};
static_assert(BEHIND_LEADER.AgreesWithItsRows());
static_assert(NEXT_HORSE.AgreesWithItsRows());

}  // namespace chart

// The two chart tables, from a margin in tenths. The lengths-behind text
// keeps `previous` where no row matches (165 and 166 tenths).
inline const Text<3>& BehindLeaderText(int m, const Text<3>& previous) {
  return chart::BEHIND_LEADER.Read(m, previous);
}
inline const Text<4>& NextHorseMarginText(int m) {
  static constexpr Text<4> NONE;  // every margin matches a row
  return chart::NEXT_HORSE.Read(m, NONE);
}

// The race call's texts.
std::string_view PositionPhrase(int k);     // " out in front" .. " trails."
std::string_view RunningMarginText(int m);  // calls 1..6, over the next horse
std::string_view FinalMarginPhrase(int m);  // after the race, first three

// --- Small shared helpers ------------------------------------------------
// The nearest whole number to num / den (den > 0), halves away from zero:
// what Nearest(num / den) gives in doubles, worked in whole numbers. A
// quotient of such small whole numbers that is not a half comes nowhere
// near one, so the doubles' rounding never decides, and the race's figures
// over 5, 7.5 and 2 are divisions by constants instead of conversions.
constexpr int NearestQuotient(int num, int den) {
  const int q = (2 * (num < 0 ? -num : num) + den) / (2 * den);
  return num < 0 ? -q : q;
}
static_assert(NearestQuotient(5, 2) == 3 && NearestQuotient(-5, 2) == -3 &&
              NearestQuotient(7, 5) == 1 && NearestQuotient(8, 5) == 2 &&
              NearestQuotient(-8, 5) == -2 && NearestQuotient(0, 15) == 0);

// A one-in-n event: random(n) + 1 = 2.
inline bool OneIn(DayProgress& day, int n) { return Random(day, n) + 1 == 2; }

// Progress is kept in 16 bits, as the old program kept it; sums are made in
// int and stored back held within those bits, so that extreme figures in a
// horse file cannot wrap a horse from the front of the field to its back.
inline std::int16_t Held16(int value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}
inline void SetProgress(RaceState& race, int h, int value) { race.progress[h] = Held16(value); }
inline void AddProgress(RaceState& race, int h, int amount) {
  SetProgress(race, h, race.progress[h] + amount);
}

// A number of tenths with one decimal, right-aligned in at least `width`:
// 472 is "47.2", -4 is "-0.4", 0 is "0.0". Written digit by digit into
// `out`, which has room for ONE_DECIMAL_MAX characters; gives the length.
inline constexpr int ONE_DECIMAL_MAX = 8;
int WriteOneDecimal(int tenths, int width, char* out);
Text<ONE_DECIMAL_MAX> OneDecimal(int tenths, int width);

// ===========================================================================
// The race screen: shows what the simulation recorded, and paces it.
// ===========================================================================
// The race's waits (RaceWait and the rest of its pace, below) read and
// switch the hurry kept in the screen scratch and draw their mark in the
// settings' colours, so every screen function here that waits takes the
// settings and the screen scratch besides the parts it shows.

// The track and the horse list, priced at `odds` (or at the board's own
// odds).
void DrawTrack(const Settings& settings, const DayProgress& day, const Card& card,
               const Tote& tote);
void DrawTrack(const Settings& settings, const DayProgress& day, const Card& card,
               const PerHorse<Text<4>>& odds);
// The call to the post at the race's pace; S between its bars switches
// sound off, F the pace; with no sound device it takes no time at all.
void PlayBugleCall(Settings& settings, ScreenScratch& screen);
// Up to the gate, into it, the flag, the late money and the final odds.
void RunStartSequence(const Settings& settings, const Chances& chances, DayProgress& day,
                      Tote& tote, ScreenScratch& screen);
void ShowApproachAndFlag(const Settings& settings, ScreenScratch& screen);
// The final odds, the board's own or `odds`.
void ShowFinalOdds(const Settings& settings, ScreenScratch& screen, const Tote& tote);
void ShowFinalOdds(const Settings& settings, ScreenScratch& screen, const PerHorse<Text<4>>& odds);
// The commentary line on row 13; the first one of the race comes without
// the call delay before it.
void ShowCommentary(const Settings& settings, ScreenScratch& screen, std::string_view text,
                    bool callDelayFirst = true);
// The field moves round the track to the order of call c.
void AnimateField(const Settings& settings, ScreenScratch& screen, int c,
                  const PerHorse<std::int16_t>& order);
// The order shown in the first half of the move, lagging behind `order`.
void AssignShownSlots(ScreenScratch& screen, const PerHorse<std::int16_t>& order);
// Where display slot s (1 the front of the field) stands on the track at
// call c (1..7), and halfway there from the call before (calls 2..7).
struct TrackSpot {
  int x;
  int y;
};
TrackSpot SlotAtCall(int c, int s);
TrackSpot SlotHalfway(int c, int s);

// The call panel and what comes with it.
void ShowMovers(const Settings& settings, const Card& card, ScreenScratch& screen,
                const CallRecord& call, int c);
void ShowCall(const Settings& settings, const Card& card, ScreenScratch& screen,
              const CallRecord& call, int c);
// The lengths column of the call panel for a horse `tenths` behind the
// leader (not used for the leader or a horse without its jockey).
Text<8> LengthsColumnText(int tenths);

// The incidents as they come up on rows 13 to 15.
void ShowSlowBreak(const Settings& settings, const Card& card, int h);
void ShowLostJockey(const Settings& settings, const Card& card, ScreenScratch& screen, int h);
void ShowHoldTickets(const Settings& settings, ScreenScratch& screen);
void ShowPhoto(const Settings& settings, ScreenScratch& screen, const PhotoRecord& photo);
void ShowInquiry(const Settings& settings, const Card& card, ScreenScratch& screen,
                 const InquiryRecord& inquiry);

// The pace of the race from the approach to the gate to the official
// result: F, pressed at any time in between, hurries the race (every wait a
// quarter as long, a FAST mark in a corner the race leaves free) and F
// again brings it back to its own pace. What is shown and decided is the
// same at either pace; every other key pressed meanwhile is dropped.
// Opens the hurried stretch: the mark, when the race starts hurried.
void OpenRacePace(const Settings& settings, const ScreenScratch& screen);
// A wait of the race, `ms` at its own pace.
void RaceWait(const Settings& settings, ScreenScratch& screen, int ms);
// The result is official: the mark goes.
void CloseRacePace(const Settings& settings, const ScreenScratch& screen);
// F: the race hurried, or back at its own pace, and the mark with it.
void SwitchRacePace(const Settings& settings, ScreenScratch& screen);
// `ms` of the race's own time at the pace the race now runs.
int AtRacePace(const ScreenScratch& screen, int ms);
// Where the mark stands: row 12, between the track and the commentary.
inline constexpr int HURRY_MARK_COLUMN = 77;
inline constexpr int HURRY_MARK_ROW = 12;

// The decided race from "AND THERE THEY GO..." to the official result.
void PlayRace(const Settings& settings, const Card& card, ScreenScratch& screen,
              const RaceRecord& record);

}  // namespace torvale

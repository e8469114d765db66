// The race decided: the start, seven segments each ranked at a point of
// call, the photo and the inquiry, and the final pass that makes the result
// official. Nothing here shows anything; the record it leaves is what the
// race screen plays back.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <string_view>

#include "race/race.h"
#include "race/race_internal.h"
#include "race/real_rules.h"
#include "shell/ranking.h"
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

constexpr std::string_view BLANK_LENGTHS = "   ";

// The distances, in tenths, at which the fractions are timed: the leader's
// half mile and stretch, everybody's finish. Fifty tenths are one second,
// so a time in tenths of a second is a distance in fifths of a length.
constexpr int HALF_MILE_MARK = 4500;
constexpr int STRETCH_MARK = 7750;
constexpr int FINISH_MARK = 10500;
constexpr int TENTHS_PER_TENTH_SECOND = 5;
constexpr int ONE_MINUTE = 600;  // tenths of a second

// The speed rating is progress / 5 - 1000: 100 at 5500 tenths, 0 at 5000.
constexpr int RATING_ZERO = 5000;
constexpr int RATING_CAP = 99;

// n / 5 to the nearest whole number. A fifth never falls on a half, so
// there is no tie to break.
constexpr int NearestFifth(int n) {
  return n >= 0 ? (n + 2) / TENTHS_PER_TENTH_SECOND : -((-n + 2) / TENTHS_PER_TENTH_SECOND);
}
static_assert(NearestFifth(2360) == 472 && NearestFifth(2359) == 472 && NearestFifth(2357) == 471);
static_assert(NearestFifth(-3) == -1 && NearestFifth(-2) == 0);

// A time as the four characters of a fraction can show it: 0.0 to 99.9
// seconds. Extreme figures in a horse file would otherwise make times such
// as "1:-87." or "100.", which no screen or chart should show.
constexpr int SHOWN_TENTHS_MAX = 999;
constexpr int Shown(int tenthsOfASecond) {
  return std::clamp(tenthsOfASecond, 0, SHOWN_TENTHS_MAX);
}

// "1:" and the seconds past a minute, as WriteOneDecimal writes them in
// two columns: a shown time is never under three characters, so never
// padded. Written here digit by digit, eight times a race.
void SetMinuteAnd(Text<6>& time, int tenthsOfASecond) {
  const int shown = Shown(tenthsOfASecond - ONE_MINUTE);  // 0..999
  const int whole = shown / 10;
  std::array<char, 6> text{'1', ':'};
  std::size_t n = 2;
  if (whole >= 10) text[n++] = static_cast<char>('0' + whole / 10);
  text[n++] = static_cast<char>('0' + whole % 10);
  text[n++] = '.';
  text[n++] = static_cast<char>('0' + shown % 10);
  time = std::string_view(text.data(), n);
}

// The favourite keeps its price on the board with a '^' in front.
Text<4> MarkedFavourite(std::string_view odds) {
  std::array<char, 4> text{'^'};
  const std::size_t n = odds.empty() ? 0 : std::min<std::size_t>(3, odds.size() - 1);
  if (n > 0) std::copy_n(odds.begin() + 1, n, text.begin() + 1);
  return std::string_view(text.data(), n + 1);
}

// Tenths behind the leader of the horse at position k; the leader's own is
// its lead over the second horse.
int MarginBehindLeader(const TodaysRace& today, const RaceState& race, int k) {
  const int lead = race.progress[today.finishOrder[1]];
  return lead - race.progress[today.finishOrder[k > 1 ? k : 2]];
}

bool CountsForClosingBonus(int c) { return c >= 2 && c <= 4; }
bool JockeyCanBeLostBefore(int c) { return c == 2 || c == 4 || c == 6; }

}  // namespace

int WriteOneDecimal(int tenths, int width, char* out) {
  assert(tenths > -1000000 && tenths < 1000000 && "the race's tenths fit in eight characters");
  // The digits from the right: tenths, the point, then the whole number.
  std::array<char, ONE_DECIMAL_MAX> digits{};
  int d = 0;
  const unsigned magnitude = static_cast<unsigned>(std::abs(tenths));
  digits[static_cast<std::size_t>(d++)] = static_cast<char>('0' + magnitude % 10);
  digits[static_cast<std::size_t>(d++)] = '.';
  unsigned whole = magnitude / 10;
  do {
    digits[static_cast<std::size_t>(d++)] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (tenths < 0) digits[static_cast<std::size_t>(d++)] = '-';

  int n = 0;
  for (int pad = std::min(width, ONE_DECIMAL_MAX) - d; pad > 0; --pad)
    out[n++] = ' ';
  while (d > 0)
    out[n++] = digits[static_cast<std::size_t>(--d)];
  return n;
}

Text<ONE_DECIMAL_MAX> OneDecimal(int tenths, int width) {
  std::array<char, ONE_DECIMAL_MAX> text{};
  const int n = WriteOneDecimal(tenths, width, text.data());
  return std::string_view(text.data(), static_cast<std::size_t>(n));
}

void StartRace(Turns& turns) {
  turns.currentPlayer = 1;
  turns.turnsTaken = 1;
  turns.cashScreensShown = 0;
}

void TakeLateMoney(const Settings& settings, const Chances& chances, DayProgress& day, Tote& tote) {
  UpdateTotePools(settings, chances, day, tote);
}

void DecideRace(const Settings& settings, DayProgress& day, const Card& card, Tote& tote,
                TodaysRace& today, RaceState& race) {
  if (!race.orderOnly) race.record.finalOdds = tote.oddsText;
  race.callIndex = 1;
  race.jockeyLost = false;
  race.behindLeaderText.Fill(BLANK_LENGTHS);

  RunSegment(settings, day, card, tote, race, 1);
  BreakSlowly(day, race);
  RankField(today, tote, race);
  RecordCall(today, race, 1);

  for (int c = 2; c <= CALLS; ++c) {
    race.callIndex = c;
    RunSegment(settings, day, card, tote, race, c);
    if (RulesFor(settings.track).driveComesApart) RunRealSegment(day, race, c);
    DrawTroubledTrips(settings, day, race);
    if (JockeyCanBeLostBefore(c)) CheckLostJockey(settings, day, today, race);
    RankField(today, tote, race);
    if (c == CALLS) break;  // the FINISH call is recorded by the final pass
    RecordCall(today, race, c);
    if (CountsForClosingBonus(c)) {
      for (int h = 1; h <= FIELD_SIZE; ++h)
        race.positionSum[h] =
            static_cast<std::int16_t>(race.positionSum[h] + today.todayCallPos[c][h]);
    }
  }

  JudgePhoto(settings, day, today, race);
  HoldInquiry(settings, day, today, race);
  if (race.orderOnly) return;
  today.photoKind = race.record.photo.kind;
  today.foulAgainst = race.record.inquiry.lodged ? race.record.inquiry.horse : std::int16_t{0};

  race.callIndex = FINAL_PASS;
  RankField(today, tote, race);
  RecordCall(today, race, CALLS);
  race.behindLeaderText.Fill(BLANK_LENGTHS);
  CallRace(today, race, FINAL_PASS);
}

RaceRecord SimulateRace(GameState& gs, LateMoney lateMoney) {
  StartRace(gs);
  RaceState race;
  race.record.oddsAtTheGate = gs.oddsText;
  if (lateMoney == LateMoney::Take) TakeLateMoney(gs, gs, gs, gs);
  DecideRace(gs, gs, gs, gs, gs, race);
  return race.record;
}

void RankField(TodaysRace& today, Tote& tote, RaceState& race) {
  if (race.callIndex < FINAL_PASS) {
    // Equal progress puts the higher program number ahead, so there is never
    // a dead heat in the order.
    const auto standing = RankByValue(race.progress);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      today.finishOrder[standing[h]] = static_cast<std::int16_t>(h);
      race.standing[h] = static_cast<std::int16_t>(standing[h]);
    }
    if (race.orderOnly) return;

    CallMovers(today, race);

    for (int k = 1; k <= FIELD_SIZE; ++k)
      race.lengthsBehind[today.finishOrder[k]] = Held16(MarginBehindLeader(today, race, k));

    const int c = race.callIndex;
    if (c == 3 || c == 5 || c == CALLS) ComputeFractions(today, tote, race);
    CallRace(today, race, c);

    for (int k = 1; k <= FIELD_SIZE; ++k)
      race.prevRank[today.finishOrder[k]] = static_cast<std::int16_t>(k);
  }

  // The order and the progress as copies of their own: the texts below are
  // stored as characters, which might be any object as far as the compiler
  // knows, and it would read the order and the progress anew after each.
  const PerHorse<std::int16_t> order = today.finishOrder;
  const PerHorse<std::int16_t> progress = race.progress;
  const int lead = progress[order[1]];
  // The figures the texts are read from are kept beside them for the race
  // log, which has room for what the chart's tables round away.
  const int r = race.callIndex < FINAL_PASS ? race.callIndex : CALLS;
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = order[k];
    if (race.behindLeaderText[h] == "inq") {
      today.todayBehindTenths[r][h] = NO_TENTHS;
      continue;
    }
    const int behind = lead - progress[order[k > 1 ? k : 2]];
    race.behindLeaderText[h] = BehindLeaderText(behind, race.behindLeaderText[h]);
    today.todayBehindTenths[r][h] = Held16(behind);
  }
  const int last = order[FIELD_SIZE];
  if (race.jockeyLost) {
    race.behindLeaderText[last] = "-dq";
    today.todayBehindTenths[r][last] = NO_TENTHS;
  }

  for (int k = 1; k < FIELD_SIZE; ++k) {
    const int h = order[k];
    if (race.behindLeaderText[h] == "inq") {
      today.callMarginTenths[r][h] = NO_TENTHS;
      continue;
    }
    const int margin = progress[h] - progress[order[k + 1]];
    today.callMargin[r][h] = NextHorseMarginText(margin);
    today.callMarginTenths[r][h] = Held16(margin);
  }
  today.callMargin[r][last] = race.jockeyLost ? "-dq" : "   ";
  today.callMarginTenths[r][last] = NO_TENTHS;
}

void ComputeFractions(TodaysRace& today, Tote& tote, RaceState& race) {
  const int leader = today.finishOrder[1];
  switch (race.callIndex) {
    case 3: {
      std::array<char, ONE_DECIMAL_MAX> text{};
      const int n = WriteOneDecimal(Shown(NearestFifth(HALF_MILE_MARK - race.progress[leader])), 2,
                                    text.data());
      today.halfMileTime.Fill(std::string_view(text.data(), static_cast<std::size_t>(n)));
      // The favourite, the horse with the most win money, is marked on
      // the board.
      const int favourite = OrderOfStandings(RankByValue(tote.winPool))[1];
      tote.oddsDecimalText[favourite] = MarkedFavourite(tote.oddsDecimalText[favourite].view());
      break;
    }
    case 5: {
      Text<6> time;
      SetMinuteAnd(time, NearestFifth(STRETCH_MARK - race.progress[leader]));
      today.stretchTime.Fill(time);
      break;
    }
    case CALLS: {
      for (int k = 1; k <= FIELD_SIZE; ++k) {
        const int h = today.finishOrder[k];
        SetMinuteAnd(today.finalTime[h], NearestFifth(FINISH_MARK - race.progress[h]));
        const int rating = race.progress[h] - RATING_ZERO;
        today.todayRating[h] =
            static_cast<std::int16_t>(rating <= 0 ? 0 : std::min(RATING_CAP, NearestFifth(rating)));
      }
      if (race.jockeyLost) today.finalTime[today.finishOrder[FIELD_SIZE]] = " fell ";
      today.winningTime.Fill(today.finalTime[leader]);
      break;
    }
    default:
      break;
  }
}

void RecordCall(TodaysRace& today, const RaceState& race, int c) {
  if (race.orderOnly) {
    today.todayCallPos[c] = race.standing;
    return;
  }
  for (int k = 1; k <= FIELD_SIZE; ++k)
    today.todayCallPos[c][today.finishOrder[k]] = static_cast<std::int16_t>(k);
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    const int h = today.finishOrder[k];
    today.todayCallLen[c][h] = race.behindLeaderText[h];
  }
}

}  // namespace torvale

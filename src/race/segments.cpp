// The seven segments of a race: how far every horse gets from its figures,
// its past, its connections and the draws.
#include <array>
#include <cassert>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/track_rules.h"

namespace torvale {

namespace {

// The inside posts save ground on the first run to the turn.
constexpr std::array<int, FIELD_SIZE> POST_BONUS = {6, 6, 4, 4, 2, 2, 0, 0};

// The luck of the running, widest on the back stretch.
constexpr std::array<int, CALLS> SEGMENT_SPREAD = {16, 24, 32, 24, 22, 20, 16};

// The base distance of each segment before the horse's own figure. The
// last segment has no figure of its own; its base comes at the end.
constexpr std::array<int, CALLS - 1> SEGMENT_BASE = {390, 750, 1000, 890, 1025, 890};
constexpr int LAST_SEGMENT_BASE = 505;

int Draw(DayProgress& day, std::int64_t n) { return static_cast<int>(Random(day, n)); }

int Near(double x) { return static_cast<int>(Nearest(x)); }

// 'A' = 1 .. 'E' = 5; any other letter runs without a class drag.
int ClassStep(char raceClass) {
  return (raceClass >= 'A' && raceClass <= 'E') ? raceClass - 'A' + 1 : 0;
}

}  // namespace

namespace {

// The race's steps are inlined into the segment that runs them, so that the
// segment's own ranges and divisors are constants there.
[[gnu::always_inline]] inline int PastDrag(DayProgress& day, const Card& card, int s, int h,
                                           double d) {
  const int sum = card.ppCallPos[s][1][h] + card.ppCallPos[s][2][h] + card.ppCallPos[s][3][h];
  // The race's divisors are whole numbers of halves (4, 3, 2, 1.5): then
  // (sum + d) / d is (2 sum + 2d) / 2d in whole numbers.
  const double halves = 2 * d;
  if (halves >= 1 && halves <= 64 && halves == static_cast<int>(halves)) {
    const int twice = static_cast<int>(halves);
    return Draw(day, NearestQuotient(2 * sum + twice, twice));
  }
  return Draw(day, Nearest((sum + d) / d));
}

}  // namespace

int PastPositionDrag(DayProgress& day, const Card& card, int s, int h, double d) {
  return PastDrag(day, card, s, h, d);
}

int InTheMoneyBonus(const Card& card, int h) {
  const double inTheMoney = card.careerWins[h] + card.careerPlaces[h] + card.careerShows[h];
  int b = Near((inTheMoney + 0.01) / (card.careerStarts[h] + 0.01) * 10 / 1.5);
  if (b < 1) b = 0;
  if (b > 5) b = 5;
  return b;
}

namespace {

// A horse's progress through one segment, kept apart from the race state
// while the segment adds up: every step is held within 16 bits as it is
// added, exactly as AddProgress holds it, but the sum need not go through
// memory between the draws.
struct Stride {
  int value;
  void Add(int amount) { value = Held16(value + amount); }
};

[[gnu::always_inline]] inline void SegmentDrag(DayProgress& day, const Card& card, int s, int h,
                                               Stride& p) {
  // A missing past race costs more the more recent it would have been.
  if (card.ppCallPos[1][1][h] == 0) p.Add(-2);
  if (card.ppCallPos[1][2][h] == 0) p.Add(-3);
  if (card.ppCallPos[1][3][h] == 0) p.Add(-4);

  p.Add(-Draw(day, SEGMENT_SPREAD[static_cast<std::size_t>(s - 1)]));

  const int step = ClassStep(card.raceClass);
  if (step == 0) return;
  if (s == 2 || s == 4) p.Add(-Draw(day, step));
  if (s == 6) p.Add(-Draw(day, 2 * step));
}

template <int s>
void RunSegmentOf(const Settings& settings, DayProgress& day, const Card& card, const Tote& tote,
                  RaceState& race) {
  const bool board = RulesFor(settings.track).driveReadsTheBoard;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const int base =
        s < CALLS ? SEGMENT_BASE[static_cast<std::size_t>(s - 1)] + card.segFigure[s][h] : 0;
    Stride p{s == 1 ? Held16(base) : race.progress[h]};
    if (s > 1 && s < CALLS) p.Add(base);
    SegmentDrag(day, card, s, h, p);
    switch (s) {
      case 1:
        p.Add(-PastDrag(day, card, 1, h, 4.0));
        p.Add(POST_BONUS[static_cast<std::size_t>(h - 1)]);
        break;
      case 2:
        p.Add(-PastDrag(day, card, 2, h, 3.0));
        race.positionSum[h] = 0;
        break;
      case 3:
        // The jockey who rode the last race knows the horse.
        if (card.jockeyRecordNo[h] == card.ppJockeyNo[3][h]) p.Add(2);
        p.Add(-PastDrag(day, card, 3, h, 3.0));
        p.Add(NearestQuotient(card.midFigure[h], 5));
        break;
      case 4: {
        const int b = InTheMoneyBonus(card, h);
        // Both surges are drawn for every horse; only the odds decide who
        // gets them, where the drive reads the board. Elsewhere every horse
        // may find them: the luck of the far turn, whatever it was bet.
        if (OneIn(day, 15) && (!board || tote.oddsValue[h] > 9.0)) p.Add(10);
        if (OneIn(day, 7) && (!board || tote.oddsValue[h] >= 3.0)) p.Add(10);
        p.Add(b);
        p.Add(-PastDrag(day, card, 4, h, 3.0));
        p.Add(NearestQuotient(2 * card.lateFigure[h], 15));
        break;
      }
      case 5:
        p.Add(-PastDrag(day, card, 5, h, 2.0));
        p.Add(NearestQuotient(race.positionSum[h], 2));
        // The stretch's stumble: a short price's, or anybody's.
        if (OneIn(day, 15) && (!board || tote.oddsValue[h] < 3.0)) p.Add(-10);
        break;
      case 6:
        p.Add(-PastDrag(day, card, 6, h, 2.0));
        p.Add(NearestQuotient(race.positionSum[h], 2));
        p.Add(-NearestQuotient(card.weightCarried[h] - 108, 2));
        p.Add(-NearestQuotient(2 * card.classRating[h], 15));
        break;
      default:
        p.Add(-PastDrag(day, card, 7, h, 1.5));
        p.Add(NearestQuotient(race.positionSum[h], 2) + LAST_SEGMENT_BASE);
        break;
    }
    race.progress[h] = static_cast<std::int16_t>(p.value);
  }
}

}  // namespace

void ApplySegmentDrag(DayProgress& day, const Card& card, RaceState& race, int h) {
  Stride p{race.progress[h]};
  SegmentDrag(day, card, race.callIndex, h, p);
  race.progress[h] = static_cast<std::int16_t>(p.value);
}

void RunSegment(const Settings& settings, DayProgress& day, const Card& card, const Tote& tote,
                RaceState& race, int s) {
  assert(race.callIndex == s && "the segment's drags are read from callIndex");
  switch (s) {
    case 1:
      return RunSegmentOf<1>(settings, day, card, tote, race);
    case 2:
      return RunSegmentOf<2>(settings, day, card, tote, race);
    case 3:
      return RunSegmentOf<3>(settings, day, card, tote, race);
    case 4:
      return RunSegmentOf<4>(settings, day, card, tote, race);
    case 5:
      return RunSegmentOf<5>(settings, day, card, tote, race);
    case 6:
      return RunSegmentOf<6>(settings, day, card, tote, race);
    default:
      return RunSegmentOf<CALLS>(settings, day, card, tote, race);
  }
}

}  // namespace torvale

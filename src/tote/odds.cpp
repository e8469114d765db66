// Odds: the win pool as each horse's price, its ladder text and its decimal.
#include <algorithm>
#include <iterator>
#include <string>

#include "shell/text.h"
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

constexpr bool LadderAscends() {
  for (std::size_t i = 1; i < ODDS_LADDER.size(); ++i) {
    if (!(ODDS_LADDER[i - 1].threshold < ODDS_LADDER[i].threshold)) return false;
  }
  return true;
}
constexpr bool FourCharactersEach() {
  for (const OddsStep& step : ODDS_LADDER) {
    if (step.text.size() != 4) return false;
  }
  return true;
}
static_assert(LadderAscends(), "the odds ladder must ascend");
static_assert(FourCharactersEach(), "every odds text fills its four columns");
static_assert(ODDS_LADDER.front().threshold == ODDS_MIN && ODDS_LADDER.back().threshold == ODDS_MAX,
              "the ladder spans exactly the range a price is held to");

}  // namespace

double ClampOdds(double raw) {
  double v = raw;
  if (v > ODDS_MAX) v = ODDS_MAX;
  if (v < ODDS_MIN) v = ODDS_MIN;
  return v;
}

std::string_view OddsLadderText(double value) {
  // Matched on the unrounded value: 2.449 still reads " 2-1" although its
  // decimal shows 2.4.
  // The ladder ascends, so the steps a value reaches come first: the last
  // of them is found by halving. A value below every step (or NaN) reads
  // as the first.
  const auto beyond =
      std::partition_point(ODDS_LADDER.begin(), ODDS_LADDER.end(),
                           [value](const OddsStep& step) { return value >= step.threshold; });
  return beyond == ODDS_LADDER.begin() ? ODDS_LADDER.front().text : std::prev(beyond)->text;
}

std::string BoardDecimal(double value) {
  // Past 99.9 (only a real track's prices go there) the tenths give way to
  // the whole odds, so that the price still fits its four columns.
  return value < 99.95 ? Real(value, 4, 1) : Real(value, 4, 0);
}

void ComputeOdds(GameState& gs) {
  const double longest = RulesFor(gs.track).maxOdds;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    // The seeding keeps every win pool above zero; a horse with no win money
    // at all would have no price, so it is quoted at the longest one rather
    // than dividing by zero.
    const double raw =
        gs.winPool[h] > 0.0 ? (gs.winPoolNet - gs.winPool[h]) / gs.winPool[h] : longest;
    const double v = std::clamp(raw, ODDS_MIN, longest);
    gs.oddsValue[h] = v;
    gs.oddsText[h] = OddsLadderText(v);
    gs.oddsDecimalText[h] = BoardDecimal(v);
  }
}

}  // namespace torvale

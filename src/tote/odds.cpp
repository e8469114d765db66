// Odds: the win pool as each horse's price, its ladder text and its decimal.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

// Real(v, 4, 1) for a price already held to ODDS_MIN..ODDS_MAX: " 0.1" to
// "99.9". The odds are written for every horse at every update of the
// pools, and the general writer's string weighed in a simulated race. For a
// value that positive the game's Nearest is the library's round. Anything
// else (NaN from pools gone wrong) is left to the general writer.
Text<4> OddsDecimal(double v) {
  if (!(v >= ODDS_MIN && v <= ODDS_MAX)) return Real(v, 4, 1);
  const auto tenths = static_cast<int>(Nearest(v * 10));  // 1..999
  const int whole = tenths / 10;
  std::array<char, 4> text{' ', static_cast<char>('0' + whole % 10), '.',
                           static_cast<char>('0' + tenths % 10)};
  if (whole >= 10) text[0] = static_cast<char>('0' + whole / 10);
  return std::string_view(text.data(), text.size());
}

// The board's decimal: the tenths up to 99.9, the whole odds beyond.
Text<4> BoardDecimalText(double v) {
  if (v < 99.95) return OddsDecimal(v);
  return Real(v, 4, 0);
}

}  // namespace

double ClampOdds(double raw, double longest) {
  double v = raw;
  if (v > longest) v = longest;
  if (v < ODDS_MIN) v = ODDS_MIN;
  return v;
}

namespace {

// The step of the ladder a value reads as.
std::size_t OddsLadderStep(double value) {
  // Matched on the unrounded value: 2.449 still reads " 2-1" although its
  // decimal shows 2.4.
  // The ladder ascends, so the steps a value reaches come first: the last
  // of them is found by halving, each half taken or not by a select rather
  // than a branch (the prices of a field fall anywhere on the ladder, and a
  // branch would be mispredicted at every other halving). A value below
  // every step (or NaN) reads as the first.
  std::size_t at = 0;
  for (std::size_t left = ODDS_LADDER.size(); left > 1;) {
    const std::size_t half = left / 2;
    at = value >= ODDS_LADDER[at + half].threshold ? at + half : at;
    left -= half;
  }
  return at;
}

// The ladder's texts as the board holds them, made once: the board takes
// a copy of five bytes for each horse at every update of the pools instead
// of cutting and filling a text from the step's.
constexpr std::array<Text<4>, ODDS_LADDER.size()> LADDER_TEXTS = [] {
  std::array<Text<4>, ODDS_LADDER.size()> texts{};
  for (std::size_t i = 0; i < texts.size(); ++i)
    texts[i] = ODDS_LADDER[i].text;
  return texts;
}();

}  // namespace

std::string_view OddsLadderText(double value) { return ODDS_LADDER[OddsLadderStep(value)].text; }

// Past 99.9 (only a real track's prices go there) the tenths give way to
// the whole odds, so that the price still fits its four columns.
std::string BoardDecimal(double value) { return std::string(BoardDecimalText(value).view()); }

void ComputeOdds(const Settings& settings, Tote& tote) {
  const double longest = RulesFor(settings.track).maxOdds;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    // The seeding keeps every win pool above zero; a horse with no win money
    // at all would have no price, so it is quoted at the longest one rather
    // than dividing by zero.
    const double raw =
        tote.winPool[h] > 0.0 ? (tote.winPoolNet - tote.winPool[h]) / tote.winPool[h] : longest;
    const double v = ClampOdds(raw, longest);
    tote.oddsValue[h] = v;
    tote.oddsText[h] = LADDER_TEXTS[OddsLadderStep(v)];
    tote.oddsDecimalText[h] = BoardDecimalText(v);
  }
}

}  // namespace torvale

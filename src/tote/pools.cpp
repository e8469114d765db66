// Pools: the opening money of a card, the betting public and the players'
// tickets, and the probable exacta payoffs they give.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

#include "shell/track_rules.h"
#include "tote/real_market.h"
#include "tote/tote.h"

namespace torvale {

namespace {

// A tote rating can come no closer to 110 + h/2 than this on real card data
// (ratings move in fifths, the limit in halves). A rating at or beyond the
// limit would divide by zero or turn the public against the best horse, so
// it is treated as the closest a real rating can come.
constexpr double CLOSEST_RATING_GAP = 0.1;
// Three wins in the last three races are the best a record can show; a
// damaged record that adds up to less is read as that.
constexpr int BEST_LAST_THREE = 3;
// No starts at all: the smallest divisor of the career term.
constexpr int FEWEST_STARTS_DIVISOR = 5;

constexpr int OTHERS = FIELD_SIZE - 1;  // the pairs a horse comes first in

// The k-th (0..6) horse other than h, by number: the second horse of the
// pair ExactaIndex(h, OtherHorse(h, k)) == ExactaIndex(h, 1 or 2) + k.
constexpr int OtherHorse(int h, int k) { return k + 1 < h ? k + 1 : k + 2; }

}  // namespace

int ExactaIndex(int i, int j) {
  assert(i >= 1 && i <= FIELD_SIZE && j >= 1 && j <= FIELD_SIZE && i != j);
  return 7 * (i - 1) + (j < i ? j : j - 1);
}

double RoundToTenth(double x) { return static_cast<double>(Nearest(x * 10.0)) / 10.0; }

double SeedMoney(const Card& card, const Tote& tote, int h) {
  const double wins = card.careerWins[h];
  const double places = card.careerPlaces[h];
  const double shows = card.careerShows[h];
  const int startsDivisor = std::max(card.careerStarts[h] + 5, FEWEST_STARTS_DIVISOR);
  double m = (wins * 10 + places * 5 + shows * 2.5 + 0.01) / startsDivisor * 75;

  // A little more money for the lower post when two horses are otherwise
  // equal.
  const double gap = std::max((110 + h / 2.0) - tote.toteRating[h], CLOSEST_RATING_GAP);
  m = m + 100 / gap * 15;

  int positions = 0;
  int k = 0;
  for (int r = 1; r <= PAST_RACES; ++r) {
    const int pos = card.ppCallPos[CALLS][r][h];
    positions += pos;
    if (pos == 0) k += 4;  // no such race counts as a middling finish
  }
  m = m + 500.0 / std::max(positions + k, BEST_LAST_THREE) / 2;

  // The public weighs the career record a second time.
  m = m + wins * 10;
  m = m + places * 5;
  m = m + shows * 2.5;
  if (m <= 1) m = 1;
  return m;
}

void SeedHorsePools(DayProgress& day, Tote& tote, int h, double m) {
  tote.winPool[h] = m * 8 + 0.1;
  tote.winPoolNet = tote.winPoolNet + tote.winPool[h] + 0.1;
  tote.placePool[h] = (static_cast<double>(Random(day, Nearest(m / 2))) + m / 2) * 6 + 1;
  tote.placePoolNet = tote.placePoolNet + tote.placePool[h] + 1;
  tote.showPool[h] = (static_cast<double>(Random(day, Nearest(m / 2))) + m / 2) * 5 + 1;
  tote.showPoolNet = tote.showPoolNet + tote.showPool[h] + 1;
}

void SeedTotePools(const Settings& settings, const Card& card, const Chances& chances,
                   DayProgress& day, Tote& tote) {
  if (RulesFor(settings.track).publicBetsChances) {
    SeedRealMarket(settings, card, chances, day, tote);
    return;
  }
  tote.winPoolNet = 0;
  tote.placePoolNet = 0;
  tote.showPoolNet = 0;
  tote.exactaPoolNet = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    tote.winPool[h] = 0;
    tote.placePool[h] = 0;
    tote.showPool[h] = 0;
    tote.toteRating[h] =
        ((105 - card.classRating[h]) * 3 + (card.lateFigure[h] + card.midFigure[h])) / 5.0;
  }
  for (int h = 1; h <= FIELD_SIZE; ++h)
    SeedHorsePools(day, tote, h, SeedMoney(card, tote, h));
  tote.winPoolNet *= settings.wpsPayoutRate;
  tote.placePoolNet *= settings.wpsPayoutRate;
  tote.showPoolNet *= settings.wpsPayoutRate;

  // A horse's seven pairs are worked out, drawn and added up in turn: the
  // same draws in the same order, the ranges made before the draws.
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    std::array<std::int64_t, OTHERS> range{};
    std::array<std::int64_t, OTHERS> drawn{};
    for (int k = 0; k < OTHERS; ++k) {
      const int j = OtherHorse(i, k);
      const double spread = (tote.winPool[i] * 2 + tote.winPool[j] + 0.1) / 3;
      range[static_cast<std::size_t>(k)] = Nearest(spread);
    }
    day.rng.DrawEach(range.data(), drawn.data(), OTHERS);
    const int first = ExactaIndex(i, OtherHorse(i, 0));
    for (int k = 0; k < OTHERS; ++k) {
      const int j = OtherHorse(i, k);
      tote.exactaPool[first + k] = (tote.winPool[i] * 3 + tote.winPool[j] + 0.1 +
                                    static_cast<double>(drawn[static_cast<std::size_t>(k)])) *
                                   0.04;
      tote.exactaPoolNet = tote.exactaPoolNet + tote.exactaPool[first + k];
    }
  }
  tote.exactaPoolNet *= settings.exactaPayoutRate;

  ComputeOdds(settings, tote);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    tote.morningLineText[h] = tote.oddsText[h];
}

void UpdateTotePools(const Settings& settings, const Chances& chances, DayProgress& day,
                     Tote& tote) {
  if (RulesFor(settings.track).publicBetsChances) {
    UpdateRealMarket(settings, chances, day, tote);
    return;
  }
  const double rate = settings.wpsPayoutRate;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    std::int64_t n = Nearest(tote.toteRating[h] / 8);
    if (n <= 0) n = 1;
    if (n >= 10) n = 10;
    double m = static_cast<double>(Random(day, n));
    if (tote.bettingClosed == 1) {
      // The late money at the start: up to half the horse's pool again.
      m = m * 8 + static_cast<double>(Random(day, Nearest(tote.winPool[h] / 2)));
    } else {
      // While betting is open the public follows the money already bet.
      m = m * 2 + static_cast<double>(Random(day, Nearest(tote.winPool[h] / 4))) / 2;
    }
    tote.winPoolNet = tote.winPoolNet + m * rate;
    tote.winPool[h] = tote.winPool[h] + m;

    if (m <= 1) m = 1;
    double t = m / 2 + static_cast<double>(Random(day, Nearest(m / 2))) * 0.75;
    if (t <= 1.99) t = 2.0;
    tote.placePool[h] += t;
    tote.placePoolNet += t * rate;
    t = m / 2 + static_cast<double>(Random(day, Nearest(m / 2))) * 0.55;
    if (t <= 1.99) t = 2.0;
    tote.showPool[h] += t;
    tote.showPoolNet += t * rate;

    // Horses after h have not had this update's win money yet. The net
    // pool is summed in a local of its own, in the very same order: through
    // the tote it would go to memory and back around every draw.
    // The ranges of h's seven pairs are made before their draws, which are
    // the same draws in the same order. s / 1.5 is twice s / 3, rounded the
    // same, wherever s / 3 is a normal number: one division a pair.
    const double exactaRate = settings.exactaPayoutRate;
    std::array<double, OTHERS> twoThirds{};
    std::array<std::int64_t, OTHERS> range{};
    std::array<std::int64_t, OTHERS> drawn{};
    for (int k = 0; k < OTHERS; ++k) {
      const auto at = static_cast<std::size_t>(k);
      const double s = tote.winPool[h] * 5 + tote.winPool[OtherHorse(h, k)];
      const double third = s / 3;
      twoThirds[at] = std::fabs(third) >= std::numeric_limits<double>::min() ? 2 * third : s / 1.5;
      range[at] = Nearest(third);
    }
    day.rng.DrawEach(range.data(), drawn.data(), OTHERS);
    const int first = ExactaIndex(h, OtherHorse(h, 0));
    double exactaNet = tote.exactaPoolNet;
    for (int k = 0; k < OTHERS; ++k) {
      const auto at = static_cast<std::size_t>(k);
      t = twoThirds[at] * 0.0051 + static_cast<double>(drawn[at]) * 0.0051;
      tote.exactaPool[first + k] += t;
      exactaNet += t * exactaRate;
    }
    tote.exactaPoolNet = exactaNet;
  }
  ComputeOdds(settings, tote);
}

// A ticket moves the pools at once; the odds wait for the next update.
void AddWinMoney(const Settings& settings, Tote& tote, int h, double amount) {
  tote.winPool[h] += amount;
  tote.winPoolNet += amount * settings.wpsPayoutRate;
}

void AddPlaceMoney(const Settings& settings, Tote& tote, int h, double amount) {
  tote.placePool[h] += amount;
  tote.placePoolNet += amount * settings.wpsPayoutRate;
}

void AddShowMoney(const Settings& settings, Tote& tote, int h, double amount) {
  tote.showPool[h] += amount;
  tote.showPoolNet += amount * settings.wpsPayoutRate;
}

void AddExactaMoney(const Settings& settings, Tote& tote, int i, int j, double amount) {
  tote.exactaPool[ExactaIndex(i, j)] += amount;
  tote.exactaPoolNet += amount * settings.exactaPayoutRate;
}

double ProbableExactaPayoff(const Tote& tote, int c) {
  // Every pair holds seed money; a pair without any would pay the most.
  double x = tote.exactaPool[c] > 0 ? (tote.exactaPoolNet - tote.exactaPool[c]) / tote.exactaPool[c]
                                    : 198.9;
  if (x < 0.1) x = 0.1;
  if (x > 198.9) x = 198.9;
  x = RoundToTenth(x);
  return x * 5 + 5;
}

}  // namespace torvale

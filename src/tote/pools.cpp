// Pools: the opening money of a card, the betting public and the players'
// tickets, and the probable exacta payoffs they give.
#include <algorithm>
#include <cassert>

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

  for (int i = 1; i <= FIELD_SIZE; ++i) {
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      const int c = ExactaIndex(i, j);
      const double spread = (tote.winPool[i] * 2 + tote.winPool[j] + 0.1) / 3;
      tote.exactaPool[c] = (tote.winPool[i] * 3 + tote.winPool[j] + 0.1 +
                            static_cast<double>(Random(day, Nearest(spread)))) *
                           0.04;
      tote.exactaPoolNet = tote.exactaPoolNet + tote.exactaPool[c];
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
    const double exactaRate = settings.exactaPayoutRate;
    double exactaNet = tote.exactaPoolNet;
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == h) continue;
      const int c = ExactaIndex(h, j);
      const double s = tote.winPool[h] * 5 + tote.winPool[j];
      t = s / 1.5 * 0.0051 + static_cast<double>(Random(day, Nearest(s / 3))) * 0.0051;
      tote.exactaPool[c] += t;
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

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

double SeedMoney(const GameState& gs, int h) {
  const double wins = gs.careerWins[h];
  const double places = gs.careerPlaces[h];
  const double shows = gs.careerShows[h];
  const int startsDivisor = std::max(gs.careerStarts[h] + 5, FEWEST_STARTS_DIVISOR);
  double m = (wins * 10 + places * 5 + shows * 2.5 + 0.01) / startsDivisor * 75;

  // A little more money for the lower post when two horses are otherwise
  // equal.
  const double gap = std::max((110 + h / 2.0) - gs.toteRating[h], CLOSEST_RATING_GAP);
  m = m + 100 / gap * 15;

  int positions = 0;
  int k = 0;
  for (int r = 1; r <= PAST_RACES; ++r) {
    const int pos = gs.ppCallPos[CALLS][r][h];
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

void SeedHorsePools(GameState& gs, int h, double m) {
  gs.winPool[h] = m * 8 + 0.1;
  gs.winPoolNet = gs.winPoolNet + gs.winPool[h] + 0.1;
  gs.placePool[h] = (static_cast<double>(Random(gs, Nearest(m / 2))) + m / 2) * 6 + 1;
  gs.placePoolNet = gs.placePoolNet + gs.placePool[h] + 1;
  gs.showPool[h] = (static_cast<double>(Random(gs, Nearest(m / 2))) + m / 2) * 5 + 1;
  gs.showPoolNet = gs.showPoolNet + gs.showPool[h] + 1;
}

void SeedTotePools(GameState& gs) {
  if (RulesFor(gs.track).publicBetsChances) {
    SeedRealMarket(gs);
    return;
  }
  gs.winPoolNet = 0;
  gs.placePoolNet = 0;
  gs.showPoolNet = 0;
  gs.exactaPoolNet = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.winPool[h] = 0;
    gs.placePool[h] = 0;
    gs.showPool[h] = 0;
    gs.toteRating[h] = ((105 - gs.classRating[h]) * 3 + (gs.lateFigure[h] + gs.midFigure[h])) / 5.0;
  }
  for (int h = 1; h <= FIELD_SIZE; ++h)
    SeedHorsePools(gs, h, SeedMoney(gs, h));
  gs.winPoolNet *= gs.wpsPayoutRate;
  gs.placePoolNet *= gs.wpsPayoutRate;
  gs.showPoolNet *= gs.wpsPayoutRate;

  for (int i = 1; i <= FIELD_SIZE; ++i) {
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      const int c = ExactaIndex(i, j);
      const double spread = (gs.winPool[i] * 2 + gs.winPool[j] + 0.1) / 3;
      gs.exactaPool[c] = (gs.winPool[i] * 3 + gs.winPool[j] + 0.1 +
                          static_cast<double>(Random(gs, Nearest(spread)))) *
                         0.04;
      gs.exactaPoolNet = gs.exactaPoolNet + gs.exactaPool[c];
    }
  }
  gs.exactaPoolNet *= gs.exactaPayoutRate;

  ComputeOdds(gs, gs);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.morningLineText[h] = gs.oddsText[h];
}

void UpdateTotePools(GameState& gs) {
  if (RulesFor(gs.track).publicBetsChances) {
    UpdateRealMarket(gs);
    return;
  }
  const double rate = gs.wpsPayoutRate;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    std::int64_t n = Nearest(gs.toteRating[h] / 8);
    if (n <= 0) n = 1;
    if (n >= 10) n = 10;
    double m = static_cast<double>(Random(gs, n));
    if (gs.bettingClosed == 1) {
      // The late money at the start: up to half the horse's pool again.
      m = m * 8 + static_cast<double>(Random(gs, Nearest(gs.winPool[h] / 2)));
    } else {
      // While betting is open the public follows the money already bet.
      m = m * 2 + static_cast<double>(Random(gs, Nearest(gs.winPool[h] / 4))) / 2;
    }
    gs.winPoolNet = gs.winPoolNet + m * rate;
    gs.winPool[h] = gs.winPool[h] + m;

    if (m <= 1) m = 1;
    double t = m / 2 + static_cast<double>(Random(gs, Nearest(m / 2))) * 0.75;
    if (t <= 1.99) t = 2.0;
    gs.placePool[h] += t;
    gs.placePoolNet += t * rate;
    t = m / 2 + static_cast<double>(Random(gs, Nearest(m / 2))) * 0.55;
    if (t <= 1.99) t = 2.0;
    gs.showPool[h] += t;
    gs.showPoolNet += t * rate;

    // Horses after h have not had this update's win money yet. The net
    // pool is summed in a local of its own, in the very same order: through
    // the game state it would go to memory and back around every draw.
    const double exactaRate = gs.exactaPayoutRate;
    double exactaNet = gs.exactaPoolNet;
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == h) continue;
      const int c = ExactaIndex(h, j);
      const double s = gs.winPool[h] * 5 + gs.winPool[j];
      t = s / 1.5 * 0.0051 + static_cast<double>(Random(gs, Nearest(s / 3))) * 0.0051;
      gs.exactaPool[c] += t;
      exactaNet += t * exactaRate;
    }
    gs.exactaPoolNet = exactaNet;
  }
  ComputeOdds(gs, gs);
}

// A ticket moves the pools at once; the odds wait for the next update.
void AddWinMoney(GameState& gs, int h, double amount) {
  gs.winPool[h] += amount;
  gs.winPoolNet += amount * gs.wpsPayoutRate;
}

void AddPlaceMoney(GameState& gs, int h, double amount) {
  gs.placePool[h] += amount;
  gs.placePoolNet += amount * gs.wpsPayoutRate;
}

void AddShowMoney(GameState& gs, int h, double amount) {
  gs.showPool[h] += amount;
  gs.showPoolNet += amount * gs.wpsPayoutRate;
}

void AddExactaMoney(GameState& gs, int i, int j, double amount) {
  gs.exactaPool[ExactaIndex(i, j)] += amount;
  gs.exactaPoolNet += amount * gs.exactaPayoutRate;
}

double ProbableExactaPayoff(const GameState& gs, int c) {
  // Every pair holds seed money; a pair without any would pay the most.
  double x =
      gs.exactaPool[c] > 0 ? (gs.exactaPoolNet - gs.exactaPool[c]) / gs.exactaPool[c] : 198.9;
  if (x < 0.1) x = 0.1;
  if (x > 198.9) x = 198.9;
  x = RoundToTenth(x);
  return x * 5 + 5;
}

}  // namespace torvale

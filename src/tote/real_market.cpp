// The real track's public money.
#include "tote/real_market.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tote/tote.h"

namespace torvale {

namespace {

// How the crowd sees a horse: its chance to the power FLATTEN, times the
// spread of opinion, and a share of money that goes evenly to every horse.
// Together they make the favourite-longshot bias of real betting: the
// favourite loses a little less than the take, the long shots far more.
//
// The crowd knows the favourites: everybody has read their form, so their
// money is close to their chances, and a favourite is seldom the favourite
// only because the crowd liked it too much that day. A long shot is a guess:
// the less its chance against the best in the field, the more the money on
// it differs from one race to the next, by up to `doubt` more, so that now
// and then a horse goes off at thirty or fifty to one and wins.
struct Crowd {
  double flatten;    // 1 would bet the chances as they are
  double opinion;    // the spread of each horse's money, as a factor e^(opinion z)
  double evenShare;  // of the money, spread evenly over the field
  double doubt;      // the spread added for the field's least chance
};
constexpr Crowd OPENING = {0.8, 0.03, 0.0, 0.6};
constexpr Crowd LATE = {0.9, 0.03, 0.0, 0.5};
// The place and show crowds open as a crowd that knows less.
constexpr Crowd OTHER_POOLS = {0.85, 0.25, 0.02, 0.0};
// The exacta crowd keys its favourites: the likely pairs carry a little
// more than their chances, so the everyday exacta pays what a real one
// does and the long pairs pay well; and some of it boxes the whole field, so
// that the longest pairs are not better bets than the others (flat bets on
// the fourteen least backed lose about 16 cents a dollar, those on the
// fourteen most backed about 27).
constexpr Crowd EXACTA = {1.1, 0.05, 0.02, 0.1};

// The money of the opening pools, in dollars.
constexpr double OPENING_WIN = 6000.0;
constexpr double OPENING_PLACE = 2600.0;
constexpr double OPENING_SHOW = 1800.0;
constexpr double OPENING_EXACTA = 4000.0;
// While betting is open each refresh adds this share of the pool,
// following the board with a little opinion of its own.
constexpr double REFRESH_SHARE = 0.03;
constexpr double REFRESH_OPINION = 0.10;
// The late money at the start: this share of the pool again.
constexpr double LATE_SHARE = 0.8;

// A normal draw from the day's stream.
double Normal(GameState& gs) {
  constexpr std::int64_t SCALE = std::int64_t{1} << 40;
  const double u = (static_cast<double>(Random(gs, SCALE)) + 0.5) / static_cast<double>(SCALE);
  const double v = (static_cast<double>(Random(gs, SCALE)) + 0.5) / static_cast<double>(SCALE);
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

// The crowd's shares of `n` outcomes whose chances are `chance[1..n]`.
template <class Chances>
Chances Shares(GameState& gs, const Chances& chance, int n, const Crowd& crowd) {
  Chances share{};
  double most = 0;
  for (int k = 1; k <= n; ++k)
    most = std::max(most, chance[k]);
  double total = 0;
  for (int k = 1; k <= n; ++k) {
    const double behind = 1 - chance[k] / most;
    const double spread = crowd.opinion + crowd.doubt * behind * behind;
    share[k] = std::pow(chance[k], crowd.flatten) * std::exp(spread * Normal(gs));
    total += share[k];
  }
  for (int k = 1; k <= n; ++k)
    share[k] = (1 - crowd.evenShare) * share[k] / total + crowd.evenShare / n;
  return share;
}

template <class Pools>
double Sum(const Pools& pools, int n) {
  double total = 0;
  for (int k = 1; k <= n; ++k)
    total += pools[k];
  return total;
}

// `amount` into the pools by `share`, and the net pool with it.
template <class Pools>
void Spread(Pools& pools, double& net, double rate, const Pools& share, int n, double amount) {
  for (int k = 1; k <= n; ++k) {
    pools[k] += amount * share[k];
    net += amount * share[k] * rate;
  }
}

// Each pool's money as shares of the pool, with a little fresh opinion.
template <class Pools>
Pools Following(GameState& gs, const Pools& pools, int n) {
  Pools share{};
  const double total = Sum(pools, n);
  double sum = 0;
  for (int k = 1; k <= n; ++k) {
    share[k] = pools[k] / total * std::exp(REFRESH_OPINION * Normal(gs));
    sum += share[k];
  }
  for (int k = 1; k <= n; ++k)
    share[k] /= sum;
  return share;
}

}  // namespace

void SeedRealMarket(GameState& gs) {
  gs.winPool.Fill(0);
  gs.placePool.Fill(0);
  gs.showPool.Fill(0);
  gs.exactaPool.Fill(0);
  gs.toteRating.Fill(0);
  gs.winPoolNet = 0;
  gs.placePoolNet = 0;
  gs.showPoolNet = 0;
  gs.exactaPoolNet = 0;
  const double rate = gs.wpsPayoutRate;
  Spread(gs.winPool, gs.winPoolNet, rate, Shares(gs, gs.winChance, FIELD_SIZE, OPENING), FIELD_SIZE,
         OPENING_WIN);
  Spread(gs.placePool, gs.placePoolNet, rate, Shares(gs, gs.placeChance, FIELD_SIZE, OTHER_POOLS),
         FIELD_SIZE, OPENING_PLACE);
  Spread(gs.showPool, gs.showPoolNet, rate, Shares(gs, gs.showChance, FIELD_SIZE, OTHER_POOLS),
         FIELD_SIZE, OPENING_SHOW);
  Spread(gs.exactaPool, gs.exactaPoolNet, gs.exactaPayoutRate,
         Shares(gs, gs.exactaChance, EXACTA_PAIRS, EXACTA), EXACTA_PAIRS, OPENING_EXACTA);
  ComputeOdds(gs);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.morningLineText[h] = gs.oddsText[h];
}

void UpdateRealMarket(GameState& gs) {
  const double rate = gs.wpsPayoutRate;
  const double xrate = gs.exactaPayoutRate;
  if (gs.bettingClosed == 1) {
    // The sharp money bets the chances, each pool its own: the place money
    // the chance to run first or second, the show money the first three, the
    // exacta money each pair's.
    Spread(gs.winPool, gs.winPoolNet, rate, Shares(gs, gs.winChance, FIELD_SIZE, LATE), FIELD_SIZE,
           LATE_SHARE * Sum(gs.winPool, FIELD_SIZE));
    Spread(gs.placePool, gs.placePoolNet, rate, Shares(gs, gs.placeChance, FIELD_SIZE, LATE),
           FIELD_SIZE, LATE_SHARE * Sum(gs.placePool, FIELD_SIZE));
    Spread(gs.showPool, gs.showPoolNet, rate, Shares(gs, gs.showChance, FIELD_SIZE, LATE),
           FIELD_SIZE, LATE_SHARE * Sum(gs.showPool, FIELD_SIZE));
    Spread(gs.exactaPool, gs.exactaPoolNet, xrate,
           Shares(gs, gs.exactaChance, EXACTA_PAIRS, EXACTA), EXACTA_PAIRS,
           LATE_SHARE * Sum(gs.exactaPool, EXACTA_PAIRS));
  } else {
    Spread(gs.winPool, gs.winPoolNet, rate, Following(gs, gs.winPool, FIELD_SIZE), FIELD_SIZE,
           REFRESH_SHARE * Sum(gs.winPool, FIELD_SIZE));
    Spread(gs.placePool, gs.placePoolNet, rate, Following(gs, gs.placePool, FIELD_SIZE), FIELD_SIZE,
           REFRESH_SHARE * Sum(gs.placePool, FIELD_SIZE));
    Spread(gs.showPool, gs.showPoolNet, rate, Following(gs, gs.showPool, FIELD_SIZE), FIELD_SIZE,
           REFRESH_SHARE * Sum(gs.showPool, FIELD_SIZE));
    Spread(gs.exactaPool, gs.exactaPoolNet, xrate, Following(gs, gs.exactaPool, EXACTA_PAIRS),
           EXACTA_PAIRS, REFRESH_SHARE * Sum(gs.exactaPool, EXACTA_PAIRS));
  }
  ComputeOdds(gs);
}

}  // namespace torvale

// The real track's public money.
#include "tote/real_market.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

// How far the crowd's money on a horse strays from its view of the horse:
// a factor e^(spread z). The crowd knows the favourites: everybody has read
// their form, so their money is close to the view. A long shot is a guess:
// the less its chance against the best in the field, the more its money
// differs from one race to the next, by up to `doubt` more.
// The early crowd also flattens the view a little (its money goes as the
// view to the power `flatten`): it backs the long shots more than the sharp
// money at the start does.
struct Crowd {
  double flatten;  // 1 bets the view as it is
  double opinion;  // the spread of every horse's money
  double doubt;    // the spread added for the field's least chance
};
constexpr Crowd OPENING = {0.95, 0.06, 0.10};
// The sharp money at the start bets the view itself, with little opinion.
constexpr Crowd LATE = {1.0, 0.02, 0.0};
// The place and show crowds open as a crowd that knows less.
constexpr Crowd OTHER_POOLS = {0.95, 0.10, 0.0};

// The favourite-longshot bias: the crowd bets each horse's chance p times
//   (1 + (below / p)^sharpness)^((1 - power) / sharpness),
// about the chance itself down to `below`, and beyond it only as p^power,
// the turn the sharper the higher `sharpness`. From odds-on to about 12-1
// every price loses about the take, and past 20-1 the longer the odds, the
// more the horse is overbet (real racing's 60-99 shots return half of what
// the favourites do, its 100-1 shots a third). The turn is late and sharp:
// a gentler one overbet the 15-1 to 39-1 shots far beyond real racing's.
// The place and show crowds weigh a horse by its chance in their own pool,
// a share of the places paid: the long shot to show is overbet as the long
// shot to win is.
struct Bias {
  double below;
  double power;
  double sharpness;
};
constexpr Bias WIN_BIAS = {0.015, 0.35, 3.0};
constexpr Bias PLACE_BIAS = {0.015, 0.35, 3.0};
constexpr Bias SHOW_BIAS = {0.015, 0.35, 3.0};
// The estimate counts a long shot's few wins in its runs, and a horse that
// won three of them is not three times the horse that won one: the crowd
// reckons every chance with this much more, as if each horse had won two
// more of the estimate's runs, so that the longest prices are not the ones
// the estimate happened to undercount.
constexpr double CHANCE_MARGIN = 0.0012;
// The crowd's view of the place and show pools is found by making each
// horse's return, as the pools would pay it, what the bias asks for; this
// many rounds of the search settle it to far better than a cent.
constexpr int VIEW_ROUNDS = 40;
// A horse sure to place or show cannot be made to lose the take in its pool:
// at the least payoff it still returns what it nearly always pays. The
// crowd piles onto it only so far, to the share at which it pays the least
// (a real minus pool's "bridge jumpers"); more would only make the rest of
// the field pay more.
constexpr double MOST_PLACE_SHARE = 0.8;
constexpr double MOST_SHOW_SHARE = 0.75;
// Nor does it leave any horse with less than this part of the money its
// chance alone would give it. Where two horses are all but sure to be in the
// money, a third that runs with them pays the least however little is on it;
// the search would starve it of money, and the one race in twenty when a
// favourite is beaten it would pay thousands.
constexpr double LEAST_VIEW = 0.3;

// The exacta crowd keys its favourites: the likely pairs carry a little
// more than their chances, so the everyday exacta pays what a real one
// does; it backs each long shot in a pair as the win crowd does, so that a
// contender over a long shot is no better a bet than the contenders
// together; and some of it boxes the whole field, so that the longest pairs
// are not better bets than the others.
struct ExactaCrowd {
  double flatten;    // 1 would bet the chances as they are
  double opinion;    // the spread of each pair's money, as a factor e^(opinion z)
  double evenShare;  // of the money, spread evenly over the pairs
};
constexpr ExactaCrowd EXACTA = {1.05, 0.05, 0.02};

// The money of the opening pools of an everyday race, in dollars; the
// race's own draw is this times PoolSize.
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

// What draws the money to a race. A real track's handle grows with the
// class (a stakes race draws two to three times a bottom claimer), with the
// race's place on the card (the early races draw least, the late ones most,
// and the day's feature, the next to last, most of all) and with an open
// field, which more of the crowd thinks it can solve; and it strays from one
// day to the next by the weather and the crowd.
constexpr std::array<double, 5> CLASS_DRAW = {1.6, 1.3, 1.0, 0.8, 0.65};  // A..E
constexpr double FIRST_RACE_DRAW = 0.8;
constexpr double DRAW_PER_RACE = 0.05;
constexpr int FEATURE_RACE = RACES_PER_DAY - 1;
constexpr double FEATURE_DRAW = 1.6;
constexpr double OPEN_FIELD_CONTENDERS = 4.5;  // the horses with a chance of a typical field
constexpr double OPEN_FIELD_POWER = 0.4;
constexpr double DAY_SPREAD = 0.2;  // e^(spread z)
// Keeps the average race's pools at the opening money above.
constexpr double DRAW_SCALE = 0.85;

// A normal draw from the day's stream.
double Normal(DayProgress& day) {
  constexpr std::int64_t SCALE = std::int64_t{1} << 40;
  const double u = (static_cast<double>(Random(day, SCALE)) + 0.5) / static_cast<double>(SCALE);
  const double v = (static_cast<double>(Random(day, SCALE)) + 0.5) / static_cast<double>(SCALE);
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

template <class Pools>
double Sum(const Pools& pools, int n) {
  double total = 0;
  for (int k = 1; k <= n; ++k)
    total += pools[k];
  return total;
}

template <class Pools>
void Normalise(Pools& share, int n) {
  const double total = Sum(share, n);
  for (int k = 1; k <= n; ++k)
    share[k] /= total;
}

// A chance to win as the crowd reckons it.
double Reckoned(double chance) {
  return (chance + CHANCE_MARGIN) / (1 + FIELD_SIZE * CHANCE_MARGIN);
}

// How much more than its chance the crowd bets a horse.
double Weight(const Bias& bias, double chance) {
  return std::pow(1 + std::pow(bias.below / chance, bias.sharpness),
                  (1 - bias.power) / bias.sharpness);
}

// The crowd's view of the win pool: each horse's share of it.
PerHorse<double> WinView(const Chances& chances) {
  PerHorse<double> view{};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const double chance = Reckoned(chances.winChance[h]);
    view[h] = chance * Weight(WIN_BIAS, chance);
  }
  Normalise(view, FIELD_SIZE);
  return view;
}

// What $1 on each horse returns on average in a pool that pays the first
// `paid` places, were it shared as `view`: the horse's chance to be among
// them, times what it pays when it is. What it pays depends on the money on
// the others that are paid with it, taken as the rest of the field's chances
// to be among them share those places out.
PerHorse<double> Returns(const Settings& settings, const PerHorse<double>& chance, int paid,
                         const PerHorse<double>& view) {
  const double least = RulesFor(settings.track).minPayoff / 2;
  PerHorse<double> back{};
  for (int a = 1; a <= FIELD_SIZE; ++a) {
    double others = 0;
    double chances = 0;
    for (int b = 1; b <= FIELD_SIZE; ++b) {
      if (b == a) continue;
      others += chance[b] * view[b];
      chances += chance[b];
    }
    if (chances > 0) others *= (paid - 1) / chances;
    const double pays = 1 + (settings.wpsPayoutRate - view[a] - others) / paid / view[a];
    back[a] = chance[a] * std::max(pays, least);
  }
  return back;
}

// The view of a place or show pool: the shares at which every horse's return
// is the one its bias gives it, found by moving each share towards it.
PerHorse<double> PoolView(const Settings& settings, const PerHorse<double>& chance, int paid,
                          const Bias& bias, double most) {
  PerHorse<double> weight{};
  PerHorse<double> view = chance;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    weight[h] = Weight(bias, Reckoned(chance[h] / paid));
  Normalise(view, FIELD_SIZE);
  PerHorse<double> fewest = view;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    fewest[h] *= LEAST_VIEW;
  for (int round = 0; round < VIEW_ROUNDS; ++round) {
    const PerHorse<double> back = Returns(settings, chance, paid, view);
    for (int h = 1; h <= FIELD_SIZE; ++h)
      view[h] *= std::sqrt(back[h] * weight[h]);
    Normalise(view, FIELD_SIZE);
    // Only one horse can hold more than half of a pool.
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      if (view[h] <= most) continue;
      const double rest = (1 - most) / (1 - view[h]);
      for (int k = 1; k <= FIELD_SIZE; ++k)
        view[k] *= rest;
      view[h] = most;
    }
    for (int h = 1; h <= FIELD_SIZE; ++h)
      view[h] = std::max(view[h], fewest[h]);
    Normalise(view, FIELD_SIZE);
  }
  return view;
}

PerHorse<double> PlaceView(const Settings& settings, const Chances& chances) {
  return PoolView(settings, chances.placeChance, 2, PLACE_BIAS, MOST_PLACE_SHARE);
}

PerHorse<double> ShowView(const Settings& settings, const Chances& chances) {
  return PoolView(settings, chances.showChance, 3, SHOW_BIAS, MOST_SHOW_SHARE);
}

// The crowd's shares: the view, each horse's money strayed by the crowd's
// opinion of it.
PerHorse<double> Shares(DayProgress& day, const PerHorse<double>& view, const Crowd& crowd) {
  PerHorse<double> share{};
  double most = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    most = std::max(most, view[h]);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const double behind = 1 - view[h] / most;
    const double spread = crowd.opinion + crowd.doubt * behind * behind;
    share[h] = std::pow(view[h], crowd.flatten) * std::exp(spread * Normal(day));
  }
  Normalise(share, FIELD_SIZE);
  return share;
}

// The exacta crowd's shares of the pairs.
Table<double, EXACTA_PAIRS> ExactaShares(const Chances& chances, DayProgress& day) {
  PerHorse<double> weight{};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    weight[h] = Weight(WIN_BIAS, Reckoned(chances.winChance[h]));
  Table<double, EXACTA_PAIRS> share{};
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      const int c = ExactaIndex(i, j);
      share[c] = std::pow(chances.exactaChance[c], EXACTA.flatten) * weight[i] * weight[j] *
                 std::exp(EXACTA.opinion * Normal(day));
    }
  }
  Normalise(share, EXACTA_PAIRS);
  for (int c = 1; c <= EXACTA_PAIRS; ++c)
    share[c] = (1 - EXACTA.evenShare) * share[c] + EXACTA.evenShare / EXACTA_PAIRS;
  return share;
}

// `amount` into the pools by `share`, and the net pool with it.
template <class Pools>
void Spread(Pools& pools, double& net, double rate, const Pools& share, int n, double amount) {
  for (int k = 1; k <= n; ++k) {
    pools[k] += amount * share[k];
    net += amount * share[k] * rate;
  }
}

// The sharp money: `amount` on the horses the pool holds short of `share`,
// in proportion to what they lack, so that the pool comes as close to the
// shares as money added can bring it. A horse the crowd has overbet keeps
// what it has.
void Sharpen(PerHorse<double>& pools, double& net, double rate, const PerHorse<double>& share,
             double amount) {
  const double after = Sum(pools, FIELD_SIZE) + amount;
  PerHorse<double> lack{};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    lack[h] = std::max(after * share[h] - pools[h], 0.0);
  const double total = Sum(lack, FIELD_SIZE);
  if (total <= 0) return;
  Normalise(lack, FIELD_SIZE);
  Spread(pools, net, rate, lack, FIELD_SIZE, amount);
}

// Each pool's money as shares of the pool, with a little fresh opinion.
template <class Pools>
Pools Following(DayProgress& day, const Pools& pools, int n) {
  Pools share{};
  const double total = Sum(pools, n);
  for (int k = 1; k <= n; ++k)
    share[k] = pools[k] / total * std::exp(REFRESH_OPINION * Normal(day));
  Normalise(share, n);
  return share;
}

}  // namespace

PerHorse<double> CrowdWinView(const Chances& chances) { return WinView(chances); }

double CrowdWeight(double chance) { return Weight(WIN_BIAS, Reckoned(chance)); }

double PoolSize(const Card& card, const Chances& chances, DayProgress& day) {
  const int step = card.raceClass >= 'A' && card.raceClass <= 'E' ? card.raceClass - 'A' : 2;
  double draw = CLASS_DRAW[static_cast<std::size_t>(step)];
  draw *= FIRST_RACE_DRAW + DRAW_PER_RACE * (day.raceNumber - 1);
  if (day.raceNumber == FEATURE_RACE) draw *= FEATURE_DRAW;
  double squares = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    squares += chances.winChance[h] * chances.winChance[h];
  if (squares > 0) draw *= std::pow(1 / squares / OPEN_FIELD_CONTENDERS, OPEN_FIELD_POWER);
  return DRAW_SCALE * draw * std::exp(DAY_SPREAD * Normal(day));
}

void SeedRealMarket(const Settings& settings, const Card& card, const Chances& chances,
                    DayProgress& day, Tote& tote) {
  tote.winPool.Fill(0);
  tote.placePool.Fill(0);
  tote.showPool.Fill(0);
  tote.exactaPool.Fill(0);
  tote.toteRating.Fill(0);
  tote.winPoolNet = 0;
  tote.placePoolNet = 0;
  tote.showPoolNet = 0;
  tote.exactaPoolNet = 0;
  const double rate = settings.wpsPayoutRate;
  const double size = PoolSize(card, chances, day);
  Spread(tote.winPool, tote.winPoolNet, rate, Shares(day, WinView(chances), OPENING), FIELD_SIZE,
         size * OPENING_WIN);
  Spread(tote.placePool, tote.placePoolNet, rate,
         Shares(day, PlaceView(settings, chances), OTHER_POOLS), FIELD_SIZE, size * OPENING_PLACE);
  Spread(tote.showPool, tote.showPoolNet, rate,
         Shares(day, ShowView(settings, chances), OTHER_POOLS), FIELD_SIZE, size * OPENING_SHOW);
  Spread(tote.exactaPool, tote.exactaPoolNet, settings.exactaPayoutRate, ExactaShares(chances, day),
         EXACTA_PAIRS, size * OPENING_EXACTA);
  SeedExoticPools(settings, tote, size * OPENING_WIN);
  ComputeOdds(settings, tote);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    tote.morningLineText[h] = tote.oddsText[h];
}

void UpdateRealMarket(const Settings& settings, const Chances& chances, DayProgress& day,
                      Tote& tote) {
  const double rate = settings.wpsPayoutRate;
  const double xrate = settings.exactaPayoutRate;
  if (tote.bettingClosed == 1) {
    // The sharp money bets the view, each pool its own: the place money
    // the chance to run first or second, the show money the first three, the
    // exacta money each pair's.
    Sharpen(tote.winPool, tote.winPoolNet, rate, Shares(day, WinView(chances), LATE),
            LATE_SHARE * Sum(tote.winPool, FIELD_SIZE));
    Sharpen(tote.placePool, tote.placePoolNet, rate,
            Shares(day, PlaceView(settings, chances), LATE),
            LATE_SHARE * Sum(tote.placePool, FIELD_SIZE));
    Sharpen(tote.showPool, tote.showPoolNet, rate, Shares(day, ShowView(settings, chances), LATE),
            LATE_SHARE * Sum(tote.showPool, FIELD_SIZE));
    Spread(tote.exactaPool, tote.exactaPoolNet, xrate, ExactaShares(chances, day), EXACTA_PAIRS,
           LATE_SHARE * Sum(tote.exactaPool, EXACTA_PAIRS));
    GrowExoticPools(tote, 1 + LATE_SHARE);
  } else {
    Spread(tote.winPool, tote.winPoolNet, rate, Following(day, tote.winPool, FIELD_SIZE),
           FIELD_SIZE, REFRESH_SHARE * Sum(tote.winPool, FIELD_SIZE));
    Spread(tote.placePool, tote.placePoolNet, rate, Following(day, tote.placePool, FIELD_SIZE),
           FIELD_SIZE, REFRESH_SHARE * Sum(tote.placePool, FIELD_SIZE));
    Spread(tote.showPool, tote.showPoolNet, rate, Following(day, tote.showPool, FIELD_SIZE),
           FIELD_SIZE, REFRESH_SHARE * Sum(tote.showPool, FIELD_SIZE));
    Spread(tote.exactaPool, tote.exactaPoolNet, xrate,
           Following(day, tote.exactaPool, EXACTA_PAIRS), EXACTA_PAIRS,
           REFRESH_SHARE * Sum(tote.exactaPool, EXACTA_PAIRS));
    GrowExoticPools(tote, 1 + REFRESH_SHARE);
  }
  ComputeOdds(settings, tote);
}

}  // namespace torvale

// The real track's other pools: the crowd's money over the combinations of
// the trifecta, superfecta and quinella, its money on each leg of the daily
// double and the picks, and what a pool pays on its winners.
#include <algorithm>
#include <array>
#include <cmath>

#include "shell/track_rules.h"
#include "tote/real_market.h"
#include "tote/tote.h"

namespace torvale {

namespace {

// The order of the finish past the first two: the horse third is drawn
// from those left by its chance to run third (its chance to show less its
// chance to place, as the estimate's runs found them), and the fourth by
// its chance to run fourth. The race, not the win chances, decides who
// fills the lower places: a plain horse that seldom wins is often third
// behind two that do, and a front runner that wins often is as often out
// of the first four. Never less than this, so that every order can be.
constexpr double LEAST_PLACE_CHANCE = 1e-4;

// How the crowd of each in-race pool spreads its money. Most of it bets
// the combinations by their chances, keyed on the likely ones a little
// beyond them (`flatten` above 1) and with each long shot in a combination
// backed as the win crowd backs it. The box bettors put `boxShare` evenly
// on every order of the crowd's first `boxHorses` choices; the wheel
// bettors `keyShare` on the crowd's first two choices in the first two
// places, either way, with every horse after them (the part-wheel "1-2
// with all"); and `evenShare` goes evenly on every combination (the "all"
// buttons and the birthday numbers), so that the crowd holds every
// combination and the longest of them are overbet.
struct ComboCrowd {
  double flatten;
  double boxShare;
  int boxHorses;
  double keyShare;
  double evenShare;
};
constexpr ComboCrowd TRIFECTA_CROWD = {1.05, 0.08, 4, 0.02, 0.03};
constexpr ComboCrowd SUPERFECTA_CROWD = {1.0, 0.08, 4, 0.03, 0.04};
constexpr ComboCrowd QUINELLA_CROWD = {1.05, 0.08, 4, 0.0, 0.02};

// A span pool's crowd bets each leg by the win crowd's view, keyed on the
// leg's favourites a little beyond it (the view to a power above 1), and
// some of it takes every horse of a leg. Each leg's shares are multiplied
// through the pool, so none may stray far below a horse's chance: a
// contender bet short in every leg would make the pick 4 of the contenders
// a better bet than the take allows.
constexpr double LEG_KEY_POWER = 1.08;
constexpr double LEG_EVEN_SHARE = 0.03;
// However the favourites are keyed, no horse's share of a leg falls below
// its chance over this: the crowd that keys the favourite of a field with
// one still backs the contenders behind it.
constexpr double LEG_MOST_SHORT = 1.05;
constexpr int LEG_ROUNDS = 4;

// Each pool's crowd money as a share of the win pool's (the real share of
// each at a North American track: the trifecta about two thirds, the
// superfecta, the daily double and the pick 4 about a third, the pick 3 a
// quarter and the quinella, where it is sold beside the exacta, a sixth).
// The pools grow with the win pool, so that they keep these shares of it
// while the betting is open and through the late money.
constexpr std::array<double, EXOTIC_KINDS> WIN_POOL_SHARE = {0.65, 0.30, 0.15, 0.30, 0.25, 0.30};

const ComboCrowd& CrowdOf(Exotic kind) {
  switch (kind) {
    case Exotic::Superfecta:
      return SUPERFECTA_CROWD;
    case Exotic::Quinella:
      return QUINELLA_CROWD;
    default:
      return TRIFECTA_CROWD;
  }
}

// Horse h's share of what is left of `weights` once the horses `taken` are
// out.
double NextOf(const PerHorse<double>& weights, const Combo& taken, int placed, int h) {
  if (h < 1 || h > FIELD_SIZE) return 0;
  double left = 0;
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    bool out = false;
    for (int p = 0; p < placed; ++p)
      out = out || taken[static_cast<std::size_t>(p)] == k;
    if (!out) left += weights[k];
  }
  return left > 0 ? weights[h] / left : 0;
}

// Every combination of an in-race kind, the quinella's lower horse first.
template <class Visit>
void EachCombo(Exotic kind, Visit visit) {
  const int n = ExoticPicks(kind);
  Combo c{};
  for (int a = 1; a <= FIELD_SIZE; ++a)
    for (int b = 1; b <= FIELD_SIZE; ++b) {
      if (b == a || (kind == Exotic::Quinella && b < a)) continue;
      c = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 0, 0};
      if (n == 2) {
        visit(c);
        continue;
      }
      for (int d = 1; d <= FIELD_SIZE; ++d) {
        if (d == a || d == b) continue;
        c[2] = static_cast<std::int16_t>(d);
        if (n == 3) {
          visit(c);
          continue;
        }
        for (int e = 1; e <= FIELD_SIZE; ++e) {
          if (e == a || e == b || e == d) continue;
          c[3] = static_cast<std::int16_t>(e);
          visit(c);
        }
      }
    }
}

// The chance to run in a place when not already in one of those before it
// (`before`, the chance to be there): a horse nearly sure of the first two
// is third nearly whenever it is not in them.
double Given(double chance, double before) {
  return std::max(chance, LEAST_PLACE_CHANCE) / std::max(1 - before, LEAST_PLACE_CHANCE);
}

// Each horse's chance to run third and to run fourth, worked out once for
// a kind's every combination.
struct OrderModel {
  const Chances& chances;
  PerHorse<double> third{};
  PerHorse<double> fourth{};

  explicit OrderModel(const Chances& c) : chances(c) {
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      third[h] = Given(c.showChance[h] - c.placeChance[h], c.placeChance[h]);
      fourth[h] = Given(c.fourChance[h] - c.showChance[h], c.showChance[h]);
    }
  }

  double Chance(Exotic kind, const Combo& combo) const {
    const int a = combo[0];
    const int b = combo[1];
    if (kind == Exotic::Quinella)
      return chances.exactaChance[ExactaIndex(a, b)] + chances.exactaChance[ExactaIndex(b, a)];
    double p = chances.exactaChance[ExactaIndex(a, b)] * NextOf(third, combo, 2, combo[2]);
    if (kind == Exotic::Superfecta) p *= NextOf(fourth, combo, 3, combo[3]);
    return p;
  }
};

bool Valid(Exotic kind, const Combo& combo) {
  if (SpansRaces(kind)) return false;
  const int n = ExoticPicks(kind);
  for (int i = 0; i < n; ++i) {
    if (combo[static_cast<std::size_t>(i)] < 1 || combo[static_cast<std::size_t>(i)] > FIELD_SIZE)
      return false;
    for (int j = 0; j < i; ++j)
      if (combo[static_cast<std::size_t>(i)] == combo[static_cast<std::size_t>(j)]) return false;
  }
  return true;
}

Combo Ordered(Exotic kind, Combo combo) {
  if (kind == Exotic::Quinella && combo[0] > combo[1]) std::swap(combo[0], combo[1]);
  return combo;
}

}  // namespace

double ExoticPayoffUnit(Exotic kind) {
  return kind == Exotic::Quinella || kind == Exotic::DailyDouble ? 2.0 : 1.0;
}

double OrderChance(Exotic kind, const Chances& chances, const Combo& combo) {
  if (!Valid(kind, combo)) return 0;
  return OrderModel(chances).Chance(kind, Ordered(kind, combo));
}

std::array<std::int16_t, FIELD_SIZE> CrowdChoices(const Chances& chances) {
  const PerHorse<double> view = CrowdWinView(chances);
  std::array<std::int16_t, FIELD_SIZE> order{};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    order[static_cast<std::size_t>(h - 1)] = static_cast<std::int16_t>(h);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return view[a] > view[b]; });
  return order;
}

double CrowdShare(Exotic kind, const Chances& chances, const Combo& combo) {
  if (!Valid(kind, combo)) return 0;
  const Combo wanted = Ordered(kind, combo);
  const ComboCrowd& crowd = CrowdOf(kind);
  const OrderModel model(chances);
  PerHorse<double> weight{};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    weight[h] = CrowdWeight(chances.winChance[h]);
  const std::array<std::int16_t, FIELD_SIZE> choices = CrowdChoices(chances);
  PerHorse<bool> boxed{};
  for (int n = 0; n < crowd.boxHorses; ++n)
    boxed[choices[static_cast<std::size_t>(n)]] = true;

  const int picks = ExoticPicks(kind);
  auto keyed = [&](const Combo& c) {
    return boxed[c[0]] && boxed[c[1]] && (c[0] == choices[0] || c[0] == choices[1]) &&
           (c[1] == choices[0] || c[1] == choices[1]);
  };
  double total = 0, mine = 0;
  int count = 0, boxes = 0, keys = 0;
  bool inBox = false;
  EachCombo(kind, [&](const Combo& c) {
    double base = std::pow(model.Chance(kind, c), crowd.flatten);
    bool all = true;
    for (int i = 0; i < picks; ++i) {
      base *= weight[c[static_cast<std::size_t>(i)]];
      all = all && boxed[c[static_cast<std::size_t>(i)]];
    }
    total += base;
    ++count;
    if (all) ++boxes;
    if (keyed(c)) ++keys;
    if (c == wanted) {
      mine = base;
      inBox = all;
    }
  });
  const double straight = 1 - crowd.boxShare - crowd.keyShare - crowd.evenShare;
  double share = straight * (total > 0 ? mine / total : 0) + crowd.evenShare / count;
  if (inBox && boxes > 0) share += crowd.boxShare / boxes;
  if (keys > 0 && keyed(wanted)) share += crowd.keyShare / keys;
  return share;
}

double CrowdLegShare(const Chances& chances, int horse) {
  if (horse < 1 || horse > FIELD_SIZE) return 0;
  PerHorse<double> share = CrowdWinView(chances);
  double total = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    share[h] = std::pow(share[h], LEG_KEY_POWER);
    total += share[h];
  }
  for (int h = 1; h <= FIELD_SIZE; ++h)
    share[h] = (1 - LEG_EVEN_SHARE) * share[h] / total + LEG_EVEN_SHARE / FIELD_SIZE;
  for (int round = 0; round < LEG_ROUNDS; ++round) {
    total = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      share[h] = std::max(share[h], chances.winChance[h] / LEG_MOST_SHORT);
      total += share[h];
    }
    for (int h = 1; h <= FIELD_SIZE; ++h)
      share[h] /= total;
  }
  return share[horse];
}

double ExoticPayoff(double grossPool, double take, double onWinner, double unit) {
  if (onWinner <= 0 || grossPool <= 0) return 0;
  const double perUnit = grossPool * (1 - take) / onWinner * unit;
  // Down to the dime; the small margin keeps a payoff that comes out at a
  // whole dime from losing it to the sums' last bit.
  const double dimes = std::floor(perUnit * 10 + 1e-7) / 10;
  return std::max(dimes, unit + 0.10);
}

double SpanPoolPayoff(const SpanPool& pool, double take, double playersOnWinners) {
  double onWinners = pool.crowdGross;
  for (int leg = 0; leg < ExoticPicks(pool.kind); ++leg)
    onWinners *= pool.winnerShare[static_cast<std::size_t>(leg)];
  onWinners += playersOnWinners;
  return ExoticPayoff(pool.crowdGross + pool.playersGross, take, onWinners,
                      ExoticPayoffUnit(pool.kind));
}

void AddExoticMoney(Tote& tote, Exotic kind, double amount) {
  tote.exoticPlayers[static_cast<std::size_t>(ExoticIndex(kind))] += amount;
}

void SeedExoticPools(const Settings& settings, Tote& tote, double winPool) {
  tote.exoticPlayers.fill(0);
  if (!RulesFor(settings.track).exotics.sold) {
    tote.exoticCrowd.fill(0);
    return;
  }
  for (int k = 0; k < EXOTIC_KINDS; ++k)
    tote.exoticCrowd[static_cast<std::size_t>(k)] =
        WIN_POOL_SHARE[static_cast<std::size_t>(k)] * winPool;
}

void GrowExoticPools(Tote& tote, double factor) {
  for (double& crowd : tote.exoticCrowd)
    crowd *= factor;
}

}  // namespace torvale

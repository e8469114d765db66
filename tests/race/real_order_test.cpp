// The order of finish the tote's other pools reckon with, against what the
// race itself makes of the field when it is run many times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "race/race_fixture.h"
#include "race/race_internal.h"
#include "race/real_chances.h"
#include "shell/track_rules.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::Headless;

struct Runs {
  std::map<Combo, int> trifectas, superfectas, quinellas;
  PerHorse<int> thirds, fourths;
  int runs = 0;
};

// The card run `runs` times on a stream of the test's own, the order of
// each finish counted.
Runs RunCard(const GameState& card, int runs, std::uint64_t seed) {
  GameState trial = card;
  trial.rng = RandomSource{};
  trial.rng.Seed(seed);
  RaceState race;
  race.orderOnly = true;
  Runs counted;
  for (int n = 0; n < runs; ++n) {
    DecideRace(trial, trial, trial, trial, trial, race);
    const auto& f = trial.finishOrder;
    ++counted.trifectas[Combo{f[1], f[2], f[3], 0}];
    ++counted.superfectas[Combo{f[1], f[2], f[3], f[4]}];
    ++counted.quinellas[Combo{std::min(f[1], f[2]), std::max(f[1], f[2]), 0, 0}];
    ++counted.thirds[f[3]];
    ++counted.fourths[f[4]];
  }
  counted.runs = runs;
  return counted;
}

// A plain model to measure the tote's against: each next horse by its win
// chance among those left.
double Plain(const GameState& gs, const Combo& combo, int places) {
  double p = 1, left = 1;
  for (int i = 0; i < places; ++i) {
    const double win = gs.winChance[combo[static_cast<std::size_t>(i)]];
    p *= win / left;
    left -= win;
  }
  return p;
}

// How far apart a model's chances and the runs' frequencies are: half the
// sum of the differences (0: the same, 1: nothing in common), the
// combinations the runs never saw counted at the model's chance.
template <class Model>
double Distance(const std::map<Combo, int>& seen, int runs, Model model) {
  double modelled = 0, apart = 0;
  for (const auto& [combo, count] : seen) {
    const double p = model(combo);
    modelled += p;
    apart += std::abs(p - static_cast<double>(count) / runs);
  }
  return (apart + (1 - modelled)) / 2;
}

// The model of the order is tried on cards of every kind against 20,000 runs
// of each: each horse's chance to run third and fourth, and the whole spread
// of the trifectas, superfectas and quinellas, within bands the runs' own
// noise stays well inside, and nearer the runs than a plain model of each
// next horse by its win chance alone.
TEST(RealOrder, TheModelOfTheOrderFollowsTheRuns) {
  constexpr int RUNS = 20000;
  struct Case {
    const char* what;
    std::uint64_t seed;
    int strong;  // a post given far better figures, or 0
  };
  const Case cases[] = {{"an open field", 2024, 0},
                        {"another field", 31, 0},
                        {"a field with a strong favourite", 77, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless headless;
    GameState gs = testing::MakeRealCard(c.seed, c.strong);
    EstimateChances(gs, gs);
    const Runs runs = RunCard(gs, RUNS, c.seed + 1000);
    PerHorse<double> third{}, fourth{};
    double total = 0;
    for (int a = 1; a <= FIELD_SIZE; ++a)
      for (int b = 1; b <= FIELD_SIZE; ++b)
        for (int d = 1; d <= FIELD_SIZE; ++d)
          for (int e = 1; e <= FIELD_SIZE; ++e) {
            const Combo combo{static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                              static_cast<std::int16_t>(d), static_cast<std::int16_t>(e)};
            const double p = OrderChance(Exotic::Superfecta, gs, combo);
            third[d] += p;
            fourth[e] += p;
            total += p;
          }
    EXPECT_NEAR(total, 1.0, 1e-9);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      EXPECT_NEAR(third[h], static_cast<double>(runs.thirds[h]) / RUNS, 0.04) << "post " << h;
      EXPECT_NEAR(fourth[h], static_cast<double>(runs.fourths[h]) / RUNS, 0.04) << "post " << h;
    }
    struct Pool {
      Exotic kind;
      const std::map<Combo, int>& seen;
      int places;
      double band;
    };
    const Pool pools[] = {{Exotic::Trifecta, runs.trifectas, 3, 0.15},
                          {Exotic::Superfecta, runs.superfectas, 4, 0.22},
                          {Exotic::Quinella, runs.quinellas, 2, 0.08}};
    for (const Pool& pool : pools) {
      const double tote = Distance(
          pool.seen, RUNS, [&](const Combo& combo) { return OrderChance(pool.kind, gs, combo); });
      EXPECT_LT(tote, pool.band) << ExoticName(pool.kind);
      if (pool.kind == Exotic::Quinella) continue;
      const double plain = Distance(
          pool.seen, RUNS, [&](const Combo& combo) { return Plain(gs, combo, pool.places); });
      EXPECT_LT(tote, plain) << ExoticName(pool.kind);
    }
  }
}

// A sharp player who knew each combination's chance as the race has it
// (the model the test above holds to the runs) finds none that returns
// more than the take leaves, less a margin, on cards of every kind: the
// crowd's money on a combination is never far short of its chance. Nor in
// a leg of the daily double and the picks, where the shares multiply: the
// pick 4 of the horse bet shortest against its chance in each of four such
// legs still loses.
TEST(RealOrder, NoCombinationAndNoLegIsABetterBetThanTheTakeAllows) {
  struct Case {
    const char* what;
    std::uint64_t seed;
    int strong;
  };
  const Case cases[] = {{"an open field", 2024, 0},
                        {"another field", 31, 0},
                        {"a field with a strong favourite", 77, 6},
                        {"a third field", 5, 0},
                        {"a field with a far stronger favourite", 9, 2}};
  const ExoticRules& rules = RulesFor(Track::Real).exotics;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless headless;
    GameState gs = testing::MakeRealCard(c.seed, c.strong);
    EstimateChances(gs, gs);
    for (Exotic kind : {Exotic::Trifecta, Exotic::Superfecta, Exotic::Quinella}) {
      const double take = rules.take[static_cast<std::size_t>(ExoticIndex(kind))];
      const double least = 1 + 0.10 / ExoticPayoffUnit(kind);
      double best = 0;
      for (int a = 1; a <= FIELD_SIZE; ++a)
        for (int b = 1; b <= FIELD_SIZE; ++b)
          for (int d = 0; d <= FIELD_SIZE; ++d)
            for (int e = 0; e <= FIELD_SIZE; ++e) {
              const Combo combo{static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                                static_cast<std::int16_t>(d), static_cast<std::int16_t>(e)};
              if ((ExoticPicks(kind) < 3) != (d == 0) || (ExoticPicks(kind) < 4) != (e == 0))
                continue;
              const double p = OrderChance(kind, gs, combo);
              if (p <= 0) continue;
              const double share = CrowdShare(kind, gs, combo);
              best = std::max(best, p * std::max((1 - take) / share, least));
            }
      EXPECT_LT(best, c.strong == 2 ? 1.0 : 0.96) << ExoticName(kind);
      EXPECT_GT(best, 0.7) << ExoticName(kind) << ": nor is every combination overbet";
    }
    double shortest = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h)
      shortest = std::max(shortest, gs.winChance[h] / CrowdLegShare(gs, h));
    const double dd = rules.take[static_cast<std::size_t>(ExoticIndex(Exotic::DailyDouble))];
    const double pick4 = rules.take[static_cast<std::size_t>(ExoticIndex(Exotic::Pick4))];
    EXPECT_LT((1 - dd) * shortest * shortest, 0.9);
    EXPECT_LT((1 - pick4) * std::pow(shortest, 4), 0.95);
  }
}

}  // namespace
}  // namespace torvale

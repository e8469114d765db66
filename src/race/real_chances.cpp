// Chances by running the card: what the race engine itself makes of the
// field, so the real public knows what the race knows.
#include "race/real_chances.h"

#include <array>
#include <cassert>
#include <vector>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/track_rules.h"
#include "shell/work_share.h"
#include "tote/tote.h"

namespace torvale {

namespace {

// A horse that never won in the runs is given this many wins: its chance is
// small, never nothing.
constexpr double UNSEEN_WINS = 0.25;
// The pair chances lean on the win chances where the runs saw few of a pair:
// as many runs' worth of the pairs the win chances imply.
constexpr double PAIR_PRIOR_RUNS = 60.0;

// Whole numbers, so that the batches' counts add up to the same in any order.
struct Counts {
  PerHorse<int> wins, places, shows, fours;
  Table<int, EXACTA_PAIRS> pairs;
  int runs = 0;

  void Add(const Counts& more) {
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      wins[h] += more.wins[h];
      places[h] += more.places[h];
      shows[h] += more.shows[h];
      fours[h] += more.fours[h];
    }
    for (int c = 1; c <= EXACTA_PAIRS; ++c)
      pairs[c] += more.pairs[c];
    runs += more.runs;
  }
};

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  // splitmix64 steps: every field moves every bit of the seed.
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

void Run(GameState& trial, int runs, Counts& counts) {
  // Only the order is counted, so only the order is decided.
  RaceState race;
  race.orderOnly = true;
  for (int n = 0; n < runs; ++n) {
    DecideRace(trial, trial, trial, trial, trial, race);
    const int a = trial.finishOrder[1];
    const int b = trial.finishOrder[2];
    const int c = trial.finishOrder[3];
    counts.wins[a] += 1;
    counts.places[a] += 1;
    counts.places[b] += 1;
    counts.shows[a] += 1;
    counts.shows[b] += 1;
    counts.shows[c] += 1;
    for (int k = 1; k <= 4; ++k)
      counts.fours[trial.finishOrder[k]] += 1;
    counts.pairs[ExactaIndex(a, b)] += 1;
  }
  counts.runs += runs;
}

// The card's batches of runs, shared among the cores.
Counts RunBatches(const GameState& trial, std::uint64_t cardSeed, int batches) {
  std::vector<Counts> counts(static_cast<std::size_t>(batches));
  ShareWork(batches, [&](int b) {
    GameState runner = trial;
    runner.rng.Seed(Mix(cardSeed, static_cast<std::uint64_t>(b)));
    Run(runner, BATCH_RUNS, counts[static_cast<std::size_t>(b)]);
  });
  Counts total;
  for (const Counts& c : counts)
    total.Add(c);
  return total;
}

}  // namespace

std::uint64_t CardSeed(const DayProgress& day, const Card& card) {
  std::uint64_t h = Mix(0x7EA1u, static_cast<std::uint64_t>(day.dayNumber));
  h = Mix(h, static_cast<std::uint64_t>(day.raceNumber));
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    h = Mix(h, static_cast<std::uint64_t>(card.horseRecordNo[k]));
    h = Mix(h, static_cast<std::uint64_t>(card.weightCarried[k]));
    h = Mix(h, static_cast<std::uint64_t>(card.jockeyRecordNo[k]));
  }
  return h;
}

void EstimateChances(const GameState& gs, Chances& chances) {
  // The runs are made at whatever prices the card has: what they find is
  // the race's own only where the race reads nothing of the board.
  assert(!RulesFor(gs.track).driveReadsTheBoard && "the chances of a race the board changes");
  GameState trial = gs;
  trial.rng = RandomSource{};
  const std::uint64_t seed = CardSeed(gs, gs);

  const Counts counts = RunBatches(trial, seed, ESTIMATE_RUNS / BATCH_RUNS);
  const double runs = counts.runs;
  double total = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    total += counts.wins[h] + UNSEEN_WINS;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    chances.winChance[h] = (counts.wins[h] + UNSEEN_WINS) / total;
    chances.placeChance[h] = (counts.places[h] + 2 * UNSEEN_WINS) / (runs + 2 * UNSEEN_WINS);
    chances.showChance[h] = (counts.shows[h] + 3 * UNSEEN_WINS) / (runs + 3 * UNSEEN_WINS);
    chances.fourChance[h] = (counts.fours[h] + 4 * UNSEEN_WINS) / (runs + 4 * UNSEEN_WINS);
  }
  // Where the runs saw a pair seldom, its chance leans on the win chances:
  // the first horse's chance, then the second's among those left.
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      const int c = ExactaIndex(i, j);
      const double implied =
          chances.winChance[i] * chances.winChance[j] / (1 - chances.winChance[i]);
      chances.exactaChance[c] =
          (counts.pairs[c] + PAIR_PRIOR_RUNS * implied) / (runs + PAIR_PRIOR_RUNS);
    }
  }
}

}  // namespace torvale

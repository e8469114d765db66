// What a headless race costs beyond its random numbers: one whole race
// without a screen, beside a loop that only makes the same number of draws,
// and the ratio of the two; and the real track's chance estimate, which runs
// a card's race thousands of times. The race is run with the late money of the
// start, as the game runs it, and alone, as a tool whose tote is already
// closed runs it. Heap allocations inside a race are counted as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "race/allocation_counter.h"
#include "race/race.h"
#include "race/race_fixture.h"
#include "race/real_chances.h"

namespace torvale {
namespace {

constexpr std::uint64_t CARD_SEED = 2024;
constexpr std::uint64_t RACE_SEED = 99;
// Cards enough that no one card's horses, odds or incidents set the pace.
constexpr std::size_t CARDS = 64;
// The races each benchmark runs in turn, card k % CARDS with seed k, again
// and again: both time the very same races, each with a seed of its own.
constexpr std::uint64_t RACES = 4 * CARDS;

std::vector<GameState> RaceCards() {
  std::vector<GameState> cards;
  for (std::size_t k = 0; k < CARDS; ++k)
    cards.push_back(testing::MakeRaceCard(CARD_SEED + k));
  return cards;
}

// The starts of the races in turn: card k % CARDS with the k-th seed, so
// that every race of a run is a new one.
GameState& StartOf(const std::vector<GameState>& cards, std::uint64_t k, GameState& into) {
  into = cards[k % CARDS];
  into.rng.Seed(RACE_SEED + k);
  return into;
}

// Copies of the starts made ready outside the timed part: a copy of the
// card's 9 KB state and a fresh seed cost a good part of a race, and neither
// is the race's work nor the draws'. The pool is small enough to stay in the
// cache, and large enough that the pause to refill it weighs nothing.
class StartPool {
 public:
  StartPool(const std::vector<GameState>& cards, benchmark::State& state)
      : cards_(cards), state_(state) {}

  GameState& Next() {
    if (next_ == pool_.size()) {
      state_.PauseTiming();
      for (GameState& gs : pool_)
        StartOf(cards_, started_++ % RACES, gs);
      next_ = 0;
      state_.ResumeTiming();
    }
    return pool_[next_++];
  }

 private:
  static constexpr std::size_t SIZE = 32;
  const std::vector<GameState>& cards_;
  benchmark::State& state_;
  std::array<GameState, SIZE> pool_{};
  std::size_t next_ = SIZE;
  std::uint64_t started_ = 0;
};

void HeadlessRace(benchmark::State& state, LateMoney lateMoney) {
  const std::vector<GameState> cards = RaceCards();
  auto pool = std::make_unique<StartPool>(cards, state);
  std::uint64_t draws = 0;
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    GameState& gs = pool->Next();
    const std::uint64_t before = gs.rng.generatorDrawCount();
    const std::uint64_t allocatedBefore = testing::AllocationCount();
    benchmark::DoNotOptimize(SimulateRace(gs, lateMoney));
    allocated += testing::AllocationCount() - allocatedBefore;
    draws += gs.rng.generatorDrawCount() - before;
    benchmark::DoNotOptimize(gs.finishOrder);
  }
  state.counters["draws"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
  state.counters["allocs/race"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.counters["races/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// x % n by multiplying, as the compiler divides by a constant (the round-up
// method of Granlund and Montgomery, one multiplication and shifts): the
// draws of a range that is a constant where the race draws it pay this.
struct ConstantDivisor {
  std::uint64_t n;
  std::uint64_t magic;
  int shift;

  explicit ConstantDivisor(std::uint64_t d) : n(d) {
    int bits = 0;  // the least with 2^bits >= d
    while (bits < 64 && (std::uint64_t{1} << bits) < d)
      ++bits;
    const unsigned __int128 twoTo64 = static_cast<unsigned __int128>(1) << 64;
    const unsigned __int128 over =
        bits == 64 ? twoTo64 - d : (static_cast<unsigned __int128>(1) << bits) - d;
    magic = static_cast<std::uint64_t>(twoTo64 * over / d) + 1;
    shift = bits - 1;
  }

  std::uint64_t Mod(std::uint64_t x) const {
    const auto t = static_cast<std::uint64_t>((static_cast<unsigned __int128>(magic) * x) >> 64);
    return x - ((t + ((x - t) >> 1)) >> shift) * n;
  }
};

// What the draws of one race are, taken from the race itself: the range of
// each draw that reached the generator, the constant ones as divisors made
// ready beforehand, the others as the race works them out.
struct RaceDraws {
  std::vector<ConstantDivisor> constant;
  std::vector<std::uint64_t> worked;
};

RaceDraws DrawsOf(const GameState& start, LateMoney lateMoney) {
  GameState gs = start;
  std::vector<RandomSource::RecordedDraw> recorded;
  gs.rng.RecordDraws(&recorded);
  SimulateRace(gs, lateMoney);
  gs.rng.RecordDraws(nullptr);
  RaceDraws draws;
  for (const RandomSource::RecordedDraw& d : recorded) {
    if (d.constant) {
      draws.constant.emplace_back(d.range);
    } else {
      draws.worked.push_back(d.range);
    }
  }
  return draws;
}

// The same draws as the races of HeadlessRace, race for race, from the same
// seeds and with the same ranges, with nothing else: each is a number from
// the generator, reduced to its range by a multiplication when the race's
// range is a constant and by a division when the race works it out (the
// order of the two kinds within a race does not change what they cost).
// Draws of a range of 1, which never reach the generator, are not made.
void DrawsAlone(benchmark::State& state, LateMoney lateMoney) {
  const std::vector<GameState> cards = RaceCards();
  std::vector<RaceDraws> races;
  GameState start;
  std::uint64_t total = 0;
  std::uint64_t constants = 0;
  for (std::uint64_t k = 0; k < RACES; ++k) {
    races.push_back(DrawsOf(StartOf(cards, k, start), lateMoney));
    total += races.back().constant.size() + races.back().worked.size();
    constants += races.back().constant.size();
  }
  for (const RaceDraws& race : races) {
    for (const ConstantDivisor& d : race.constant) {
      for (std::uint64_t x : std::initializer_list<std::uint64_t>{
               0, d.n - 1, d.n, ~std::uint64_t{0}, 0x9E3779B97F4A7C15ull}) {
        if (d.Mod(x) != x % d.n) {
          state.SkipWithError("a constant range is not reduced as a division would");
          return;
        }
      }
    }
  }

  std::vector<MersenneTwister64> pool(32, MersenneTwister64(0));
  std::size_t next = pool.size();
  std::uint64_t k = 0;
  for (auto _ : state) {
    if (next == pool.size()) {
      state.PauseTiming();
      for (MersenneTwister64& engine : pool)
        engine.Seed(RACE_SEED + (k++ % RACES));
      next = 0;
      state.ResumeTiming();
    }
    MersenneTwister64& engine = pool[next];
    const RaceDraws& race = races[(k - pool.size() + next) % RACES];
    ++next;
    std::uint64_t sum = 0;
    for (const ConstantDivisor& d : race.constant)
      sum += d.Mod(engine());
    for (std::uint64_t n : race.worked)
      sum += engine() % n;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["draws"] = static_cast<double>(total) / RACES;
  state.counters["constant"] = static_cast<double>(constants) / RACES;
}

// The real track's estimate of a card's chances: the card's race run some
// two thousand times on a stream of its own. It is most of a real card's
// set-up, which the player waits for, and most of a real-track simulation.
void ChanceEstimate(benchmark::State& state) {
  GameState card = testing::MakeRaceCard(CARD_SEED);
  card.track = Track::Real;
  for (auto _ : state) {
    GameState gs = card;
    EstimateChances(gs);
    benchmark::DoNotOptimize(gs.winChance);
  }
  state.counters["runs"] = FIRST_ROUND_RUNS + ESTIMATE_RUNS;
  state.SetItemsProcessed(state.iterations() * (FIRST_ROUND_RUNS + ESTIMATE_RUNS));
}

BENCHMARK(ChanceEstimate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeadlessRace, WithLateMoney, LateMoney::Take);
BENCHMARK_CAPTURE(DrawsAlone, WithLateMoney, LateMoney::Take);
BENCHMARK_CAPTURE(HeadlessRace, RaceAlone, LateMoney::Skip);
BENCHMARK_CAPTURE(DrawsAlone, RaceAlone, LateMoney::Skip);

// The console report as usual, and the processor time per iteration kept
// for the ratios printed at the end: the median of the repetitions as the
// library works it out, or the one run when there is one repetition (the
// processor time, so that other work on a busy machine weighs less).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations <= 0) continue;
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        timePerIteration_[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
  }

  // In the benchmark's own unit; 0 when it did not run.
  double Time(const std::string& name) const {
    const auto found = timePerIteration_.find(name);
    return found == timePerIteration_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> timePerIteration_;
};

void PrintRatio(const RatioReporter& reporter, const std::string& name) {
  const double race = reporter.Time("HeadlessRace/" + name);
  const double draws = reporter.Time("DrawsAlone/" + name);
  if (race <= 0 || draws <= 0) return;
  std::printf(
      "%-14s a headless race costs %.2f times its random draws alone (medians: %.0f and "
      "%.0f ns)\n",
      (name + ":").c_str(), race / draws, race, draws);
}

}  // namespace
}  // namespace torvale

int main(int argc, char** argv) {
  // Repeated unless the command line says otherwise (it comes after these,
  // and the last word wins), so that the ratios come from the medians of
  // the repetitions rather than from whichever ran last; the repetitions of
  // the four are interleaved, so that a machine that gets busier halfway
  // weighs on the race and on its draws alike; the console shows the
  // aggregates. Set as flags, not per benchmark, so that the names stay
  // HeadlessRace/X and DrawsAlone/X.
  std::string defaults[] = {"--benchmark_repetitions=9",
                            "--benchmark_enable_random_interleaving=true",
                            "--benchmark_display_aggregates_only=true"};
  std::vector<char*> args = {argv[0]};
  for (std::string& flag : defaults)
    args.push_back(flag.data());
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  torvale::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  torvale::PrintRatio(reporter, "WithLateMoney");
  torvale::PrintRatio(reporter, "RaceAlone");
  benchmark::Shutdown();
  return 0;
}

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

// Every iteration runs the very same race, so its draws are the same too.
std::uint64_t DrawsOfOneRace(const GameState& card, LateMoney lateMoney) {
  GameState gs = card;
  gs.rng.Seed(RACE_SEED);
  const std::uint64_t before = gs.rng.drawCount();
  SimulateRace(gs, lateMoney);
  return gs.rng.drawCount() - before;
}

// Copies of a start made ready outside the timed part: a copy of the card's
// 9 KB state and a fresh seed cost a good part of a race, and neither is
// the race's work nor the draws'. The pool is small enough to stay in the
// cache, and large enough that the pause to refill it weighs nothing.
template <class T>
class StartPool {
 public:
  StartPool(const T& start, benchmark::State& state) : start_(start), state_(state) {}

  T& Next() {
    if (next_ == pool_.size()) {
      state_.PauseTiming();
      for (T& t : pool_) {
        t = start_;
        Reseed(t);
      }
      next_ = 0;
      state_.ResumeTiming();
    }
    return pool_[next_++];
  }

 private:
  static void Reseed(GameState& gs) { gs.rng.Seed(RACE_SEED); }
  static void Reseed(RandomSource& rng) { rng.Seed(RACE_SEED); }

  static constexpr std::size_t SIZE = 32;
  const T& start_;
  benchmark::State& state_;
  std::array<T, SIZE> pool_{};
  std::size_t next_ = SIZE;
};

void HeadlessRace(benchmark::State& state, LateMoney lateMoney) {
  const GameState card = testing::MakeRaceCard(CARD_SEED);
  auto pool = std::make_unique<StartPool<GameState>>(card, state);
  std::uint64_t draws = 0;
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    GameState& gs = pool->Next();
    const std::uint64_t before = gs.rng.drawCount();
    const std::uint64_t allocatedBefore = testing::AllocationCount();
    benchmark::DoNotOptimize(SimulateRace(gs, lateMoney));
    allocated += testing::AllocationCount() - allocatedBefore;
    draws = gs.rng.drawCount() - before;
    benchmark::DoNotOptimize(gs.finishOrder);
  }
  state.counters["draws"] = static_cast<double>(draws);
  state.counters["allocs/race"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.counters["races/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// The same number of draws from the same seeded generator, with nothing
// else. The ranges are the race's typical ones.
void DrawsAlone(benchmark::State& state, LateMoney lateMoney) {
  const GameState card = testing::MakeRaceCard(CARD_SEED);
  const std::uint64_t draws = DrawsOfOneRace(card, lateMoney);
  auto pool = std::make_unique<StartPool<RandomSource>>(card.rng, state);
  for (auto _ : state) {
    RandomSource& rng = pool->Next();
    std::int64_t sum = 0;
    for (std::uint64_t i = 0; i < draws; ++i)
      sum += rng.Draw(16 + static_cast<std::int64_t>(i % 17));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["draws"] = static_cast<double>(draws);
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

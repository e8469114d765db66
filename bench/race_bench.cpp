// What a headless race costs beyond its random numbers: one whole race
// without a screen, beside a loop that only makes the same number of draws,
// and the ratio of the two. The race is run with the late money of the
// start, as the game runs it, and alone, as a tool whose tote is already
// closed runs it. Heap allocations inside a race are counted as well.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "race/allocation_counter.h"
#include "race/race.h"
#include "race/race_fixture.h"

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

void HeadlessRace(benchmark::State& state, LateMoney lateMoney) {
  const GameState card = testing::MakeRaceCard(CARD_SEED);
  std::uint64_t draws = 0;
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    GameState gs = card;
    gs.rng.Seed(RACE_SEED);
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

// The same card copy and the same number of draws, with nothing else. The
// ranges are the race's typical ones.
void DrawsAlone(benchmark::State& state, LateMoney lateMoney) {
  const GameState card = testing::MakeRaceCard(CARD_SEED);
  const std::uint64_t draws = DrawsOfOneRace(card, lateMoney);
  for (auto _ : state) {
    GameState gs = card;
    gs.rng.Seed(RACE_SEED);
    std::int64_t sum = 0;
    for (std::uint64_t i = 0; i < draws; ++i)
      sum += Random(gs, 16 + static_cast<std::int64_t>(i % 17));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["draws"] = static_cast<double>(draws);
}

BENCHMARK_CAPTURE(HeadlessRace, WithLateMoney, LateMoney::Take);
BENCHMARK_CAPTURE(DrawsAlone, WithLateMoney, LateMoney::Take);
BENCHMARK_CAPTURE(HeadlessRace, RaceAlone, LateMoney::Skip);
BENCHMARK_CAPTURE(DrawsAlone, RaceAlone, LateMoney::Skip);

// The console report as usual, and the processor time of each run kept for
// the ratios printed at the end (the processor time, so that other work on
// a busy machine weighs less).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        timePerIteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }
  std::map<std::string, double> timePerIteration;  // in each run's own unit
};

void PrintRatio(const RatioReporter& reporter, const std::string& name) {
  const auto race = reporter.timePerIteration.find("HeadlessRace/" + name);
  const auto draws = reporter.timePerIteration.find("DrawsAlone/" + name);
  if (race == reporter.timePerIteration.end() || draws == reporter.timePerIteration.end()) return;
  std::printf("%-14s a headless race costs %.1f times its random draws alone\n",
              (name + ":").c_str(), race->second / draws->second);
}

}  // namespace
}  // namespace torvale

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  torvale::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  torvale::PrintRatio(reporter, "WithLateMoney");
  torvale::PrintRatio(reporter, "RaceAlone");
  benchmark::Shutdown();
  return 0;
}

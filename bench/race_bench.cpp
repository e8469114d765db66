// What a headless race costs beyond its random numbers: one whole race on
// the null console, beside a loop that only makes the same number of draws.
// The ratio of the two is the engine's own work per draw.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/null_console.h"
#include "race/race.h"
#include "race/race_fixture.h"
#include "shell/console.h"

namespace torvale {
namespace {

constexpr std::uint64_t CARD_SEED = 2024;
constexpr std::uint64_t RACE_SEED = 99;

// Every iteration runs the very same race, so its draws are the same too.
// The caller has installed the null console.
std::uint64_t DrawsOfOneRace(const GameState& card) {
  GameState gs = card;
  gs.rng.Seed(RACE_SEED);
  const std::uint64_t before = gs.rng.drawCount();
  RunRace(gs);
  return gs.rng.drawCount() - before;
}

void BM_HeadlessRace(benchmark::State& state) {
  const GameState card = testing::MakeRaceCard(CARD_SEED);
  NullConsole console;
  ScopedConsole installed(console);
  std::uint64_t draws = 0;
  for (auto _ : state) {
    GameState gs = card;
    gs.rng.Seed(RACE_SEED);
    const std::uint64_t before = gs.rng.drawCount();
    RunRace(gs);
    draws = gs.rng.drawCount() - before;
    benchmark::DoNotOptimize(gs.finishOrder);
  }
  state.counters["draws"] = static_cast<double>(draws);
  state.counters["races/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessRace);

// The same card copy and the same number of draws, with nothing else. The
// ranges are the race's typical ones.
void BM_DrawsOfOneRace(benchmark::State& state) {
  const GameState card = testing::MakeRaceCard(CARD_SEED);
  NullConsole console;
  ScopedConsole installed(console);
  const std::uint64_t draws = DrawsOfOneRace(card);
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
BENCHMARK(BM_DrawsOfOneRace);

}  // namespace
}  // namespace torvale

// What torvale-sim costs: races a second on one thread and on every core,
// on the classic track and on the real one, as the simulator runs them
// (each race sampled and counted into its thread's totals), and the most
// memory the process has held, which must not grow with the number of
// races. The set is a fresh one in memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "data/data_files.h"
#include "newdata_set.h"
#include "race_blocks.h"
#include "race_sample.h"

namespace torvale {
namespace {

constexpr std::uint64_t SET_SEED = 2026;

// The test tree runs every benchmark once, only to show that it still runs,
// and sets TORVALE_BENCH_SMOKE for that run: under the sanitizers a real
// card costs a tenth of a second, so the smoke run races a block a thread
// on the classic track and two days on the real one.
bool SmokeRun() { return std::getenv("TORVALE_BENCH_SMOKE") != nullptr; }

double MaxResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

void SimRaces(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const Track track = state.range(1) == 0 ? Track::Classic : Track::Real;
  RandomSource rng;
  rng.Seed(SET_SEED);
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  UseDataImages(&images);
  // Blocks enough for every thread each time round (the real track's
  // card set-up runs the race many times over, so it gets fewer).
  long races = (track == Track::Classic ? 4L : 1L) * world::BLOCK_RACES * threads;
  if (SmokeRun())
    races = track == Track::Classic ? world::BLOCK_RACES * threads : 2L * RACES_PER_DAY;
  long raced = 0;
  for (auto _ : state) {
    std::vector<world::SimTotals> totals(static_cast<std::size_t>(threads));
    world::RunRacesInBlocks(
        races, static_cast<std::uint64_t>(raced), threads, track,
        [&](const world::RacePlace& at, const GameState& gs, const RaceRecord& race) {
          totals[static_cast<std::size_t>(at.thread)].Add(world::SampleRace(gs, race));
        },
        [](int) {});
    for (std::size_t t = 1; t < totals.size(); ++t)
      totals[0].Merge(totals[t]);
    benchmark::DoNotOptimize(totals[0].races());
    raced += races;
  }
  UseDataImages(nullptr);
  state.counters["races/s"] =
      benchmark::Counter(static_cast<double>(raced), benchmark::Counter::kIsRate);
  state.counters["max_rss_kB"] = MaxResidentKilobytes();
}
int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// {threads, track}: 0 the classic track, 1 the real one.
BENCHMARK(SimRaces)
    ->ArgNames({"threads", "real"})
    ->Args({1, 0})
    ->Args({Cores(), 0})
    ->Args({Cores(), 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace torvale

// What a racing day of a data set's history costs, split as torvale-newdata
// pays it: the nine races (card, public money, race, payoffs), the nine
// post-race updates into the files held in memory, and the one write of the
// finished set. Beside them, for scale, the same updates on the files on
// disk, each made whole by its flushed journal, as the live game does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "data/data_files.h"
#include "headless_day.h"
#include "newdata_set.h"
#include "settlement/settlement.h"
#include "shell/work_share.h"

namespace torvale {
namespace {

constexpr std::uint64_t SET_SEED = 2026;
constexpr int HISTORY_DAYS = 30;  // the day measured comes after these

// A set with a month behind it, in memory (made once, copied for each use).
DataImages SeasonedImages() {
  static const DataImages seasoned = [] {
    RandomSource rng;
    rng.Seed(SET_SEED);
    DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
    newdata::PlayHistory(images, HISTORY_DAYS, rng);
    return images;
  }();
  return seasoned;
}

// The nine races of the next day as they stand before their updates.
std::vector<GameState> RacesOfADay(DataImages& images) {
  UseDataImages(&images);
  world::HeadlessConsole headless;
  std::vector<GameState> races;
  GameState gs = world::HeadlessDay(HISTORY_DAYS + 1, 7);
  for (int r = 1; r <= RACES_PER_DAY; ++r) {
    world::RunHeadlessRace(gs);
    races.push_back(gs);
  }
  UseDataImages(nullptr);
  return races;
}

struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    static std::atomic<int> n{0};
    path = std::filesystem::temp_directory_path() /
           ("torvale-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(path);
    SetDataFolder(path);
  }
  ~ScratchFolder() {
    SetDataFolder(".");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void BM_DayRaces(benchmark::State& state) {
  DataImages images = SeasonedImages();
  UseDataImages(&images);
  world::HeadlessConsole headless;
  for (auto _ : state) {
    // The card reads the files but writes nothing, so every day is alike.
    GameState gs = world::HeadlessDay(HISTORY_DAYS + 1, 7);
    for (int r = 1; r <= RACES_PER_DAY; ++r)
      world::RunHeadlessRace(gs);
    benchmark::DoNotOptimize(gs.finishOrder);
  }
  UseDataImages(nullptr);
}
BENCHMARK(BM_DayRaces)->Unit(benchmark::kMicrosecond);

void BM_DayUpdatesInMemory(benchmark::State& state) {
  DataImages images = SeasonedImages();
  const std::vector<GameState> races = RacesOfADay(images);
  UseDataImages(&images);
  for (auto _ : state) {
    // Recording the same races again costs what recording them once does.
    for (GameState gs : races)
      PostRaceUpdate(gs);
  }
  UseDataImages(nullptr);
}
BENCHMARK(BM_DayUpdatesInMemory)->Unit(benchmark::kMicrosecond);

void BM_DayUpdatesOnDisk(benchmark::State& state) {
  DataImages images = SeasonedImages();
  const std::vector<GameState> races = RacesOfADay(images);
  ScratchFolder folder;
  newdata::WriteDataImages(images, true);
  for (auto _ : state) {
    for (GameState gs : races)
      PostRaceUpdate(gs);
  }
}
BENCHMARK(BM_DayUpdatesOnDisk)->Unit(benchmark::kMillisecond);

void BM_WriteFinishedSet(benchmark::State& state) {
  const DataImages images = SeasonedImages();
  ScratchFolder folder;
  for (auto _ : state)
    newdata::WriteDataImages(images, true);
}
BENCHMARK(BM_WriteFinishedSet)->Unit(benchmark::kMillisecond);

// The whole of torvale-newdata --days 100 but the command line.
void BM_HundredDayHistory(benchmark::State& state) {
  ScratchFolder folder;
  for (auto _ : state) {
    RandomSource rng;
    rng.Seed(SET_SEED);
    DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
    newdata::PlayHistory(images, 100, rng);
    newdata::WriteDataImages(images, true);
  }
}
BENCHMARK(BM_HundredDayHistory)->Unit(benchmark::kMillisecond);

// A day of a real-track history on 1 and on 15 threads, as torvale-newdata
// --track real --threads T races it: the nine cards' chance estimates, all
// but the whole of it, shared among the threads. The goal is 300 days in
// under 3 s on fifteen free cores, under 10 ms a day; wall time, since the
// helpers' time is not the caller's.
void BM_RealTrackDay(benchmark::State& state) {
  const DataImages seasoned = SeasonedImages();
  const WorkHelpers helpers(static_cast<int>(state.range(0)) - 1);
  RandomSource rng;
  rng.Seed(SET_SEED);
  for (auto _ : state) {
    DataImages images = seasoned;
    newdata::PlayHistory(images, 1, rng, {}, Track::Real);
    benchmark::DoNotOptimize(images);
  }
}
BENCHMARK(BM_RealTrackDay)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace torvale

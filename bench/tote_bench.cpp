// How long the tote and the card set-up take: a whole card with its opening
// pools, and one portion of public money.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/card_fixture.h"
#include "data/data_files.h"
#include "data/race_card.h"
#include "game/game_cycle.h"
#include "tote/tote.h"

namespace torvale {
namespace {

// A data set in a fresh temporary folder, removed again at the end.
class BenchDataSet {
 public:
  BenchDataSet() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "torvale-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    testing::CardFixture().Write(path_);
    SetDataFolder(path_);
  }
  ~BenchDataSet() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

GameState FreshDay(std::uint64_t seed) {
  GameState gs;
  gs.colorMonitor = 'Y';
  gs.dayNumber = 1;
  gs.playerCount = 4;
  for (int p = 1; p <= 4; ++p)
    gs.bankroll[p] = 1000;
  gs.wpsPayoutRate = 0.8;
  gs.exactaPayoutRate = 0.75;
  gs.rng.Seed(seed);
  return gs;
}

// One race card: the draw, eight permanent and race-data records and eight
// jockey records read from the files, the class, the seeded pools and the
// morning line.
void BM_SetUpRaceCard(benchmark::State& state) {
  BenchDataSet data;
  std::uint64_t seed = 1;
  GameState gs = FreshDay(seed);
  for (auto _ : state) {
    if (gs.raceNumber == 9) {
      state.PauseTiming();
      gs = FreshDay(++seed);
      state.ResumeTiming();
    }
    SetUpRaceCard(gs);
    benchmark::DoNotOptimize(gs.winPoolNet);
  }
}
BENCHMARK(BM_SetUpRaceCard);

// One refresh of the odds while betting is open: public money on every
// pool and the odds computed again.
void BM_UpdateTotePools(benchmark::State& state) {
  BenchDataSet data;
  GameState card = FreshDay(7);
  SetUpRaceCard(card);
  GameState gs = card;
  int updates = 0;
  for (auto _ : state) {
    if (++updates == 200) {  // the pools grow without bound; start again now and then
      state.PauseTiming();
      gs = card;
      updates = 0;
      state.ResumeTiming();
    }
    UpdateTotePools(gs);
    benchmark::DoNotOptimize(gs.oddsValue);
  }
}
BENCHMARK(BM_UpdateTotePools);

}  // namespace
}  // namespace torvale

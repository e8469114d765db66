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

GameState FreshDay(std::uint64_t seed, Track track = Track::Classic) {
  GameState gs;
  gs.track = track;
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
// morning line. The real track's card also runs its race some two thousand
// times for the chances its public bets; it should stay well under 50 ms,
// so that the player never waits for a card.
void BM_SetUpRaceCard(benchmark::State& state, Track track) {
  BenchDataSet data;
  std::uint64_t seed = 1;
  GameState gs = FreshDay(seed, track);
  for (auto _ : state) {
    if (gs.raceNumber == 9) {
      state.PauseTiming();
      gs = FreshDay(++seed, track);
      state.ResumeTiming();
    }
    SetUpRaceCard(gs);
    benchmark::DoNotOptimize(gs.winPoolNet);
  }
}
BENCHMARK_CAPTURE(BM_SetUpRaceCard, classic, Track::Classic);
BENCHMARK_CAPTURE(BM_SetUpRaceCard, real, Track::Real)->Unit(benchmark::kMillisecond);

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
    UpdateTotePools(gs, gs, gs, gs);
    benchmark::DoNotOptimize(gs.oddsValue);
  }
}
BENCHMARK(BM_UpdateTotePools);

}  // namespace
}  // namespace torvale

// What a headless race costs beyond its random numbers: races without a
// screen over many cards, beside the very same draws made alone (those that
// reach the generator, with the races' own ranges), and the ratio of the
// two; and the real track's chance estimate, which runs
// a card's race thousands of times. The race is run with the late money of the
// start, as the game runs it, and alone, as a tool whose tote is already
// closed runs it. Heap allocations inside a race are counted as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// The ranges up to 64, for those the race draws as constants where it draws
// them (its spreads, its one-in-so-many chances, its incidents' lots): the
// draws of each are made through the generator's own Draw with the constant
// written out, as the race makes them.
constexpr std::size_t CONSTANT_KINDS = 65;

template <std::size_t N>
std::int64_t DrawConstant(RandomSource& rng, std::uint32_t times) {
  std::int64_t sum = 0;
  for (std::uint32_t i = 0; i < times; ++i)
    sum += rng.Draw(static_cast<std::int64_t>(N));
  return sum;
}

using ConstantDrawer = std::int64_t (*)(RandomSource&, std::uint32_t);
template <std::size_t... N>
constexpr std::array<ConstantDrawer, CONSTANT_KINDS> Drawers(std::index_sequence<N...>) {
  return {&DrawConstant<N>...};
}
constexpr std::array<ConstantDrawer, CONSTANT_KINDS> CONSTANT_DRAWERS =
    Drawers(std::make_index_sequence<CONSTANT_KINDS>());

// What the draws of one race are, taken from the race itself: how many of
// each constant range, and the ranges the race works out, in order.
struct RaceDraws {
  std::vector<std::pair<ConstantDrawer, std::uint32_t>> constant;
  std::vector<std::int64_t> worked;
  std::uint64_t count = 0;
  std::uint64_t constantCount = 0;
};

// Empty when the race draws a constant range above 64, which is then
// `unknown`.
std::optional<RaceDraws> DrawsOf(const GameState& start, LateMoney lateMoney,
                                 std::uint64_t& unknown) {
  GameState gs = start;
  std::vector<RandomSource::RecordedDraw> recorded;
  gs.rng.RecordDraws(&recorded);
  SimulateRace(gs, lateMoney);
  gs.rng.RecordDraws(nullptr);
  RaceDraws draws;
  std::array<std::uint32_t, CONSTANT_KINDS> times{};
  for (const RandomSource::RecordedDraw& d : recorded) {
    ++draws.count;
    if (!d.constant) {
      draws.worked.push_back(static_cast<std::int64_t>(d.range));
      continue;
    }
    if (d.range >= CONSTANT_KINDS) {
      unknown = d.range;
      return std::nullopt;
    }
    ++times[d.range];
    ++draws.constantCount;
  }
  for (std::size_t k = 0; k < CONSTANT_KINDS; ++k) {
    if (times[k] > 0) draws.constant.emplace_back(CONSTANT_DRAWERS[k], times[k]);
  }
  return draws;
}

// The same draws as the races of HeadlessRace, race for race, from the same
// seeds and with the same ranges, through the same Draw, with nothing else:
// a constant range of the race is a constant here too (the compiler then
// divides by multiplying), a range the race works out is worked out here
// (a division). Draws of a range of 1, which never reach the generator, are
// not made. Within a race the draws of each constant range are made
// together, which changes what they draw but not what they cost.
void DrawsAlone(benchmark::State& state, LateMoney lateMoney) {
  const std::vector<GameState> cards = RaceCards();
  std::vector<RaceDraws> races;
  GameState start;
  std::uint64_t total = 0;
  std::uint64_t constants = 0;
  for (std::uint64_t k = 0; k < RACES; ++k) {
    std::uint64_t unknown = 0;
    std::optional<RaceDraws> draws = DrawsOf(StartOf(cards, k, start), lateMoney, unknown);
    if (!draws) {
      static std::string error;
      error = "the race draws the constant range " + std::to_string(unknown) +
              ", which is above the benchmark's constants";
      state.SkipWithError(error.c_str());
      return;
    }
    total += draws->count;
    constants += draws->constantCount;
    races.push_back(std::move(*draws));
  }

  std::vector<RandomSource> pool(32);
  std::size_t next = pool.size();
  std::uint64_t k = 0;
  for (auto _ : state) {
    if (next == pool.size()) {
      state.PauseTiming();
      for (RandomSource& rng : pool)
        rng.Seed(RACE_SEED + (k++ % RACES));
      next = 0;
      state.ResumeTiming();
    }
    RandomSource& rng = pool[next];
    const RaceDraws& race = races[(k - pool.size() + next) % RACES];
    ++next;
    std::int64_t sum = 0;
    for (const auto& [draw, times] : race.constant)
      sum += draw(rng, times);
    for (std::int64_t n : race.worked)
      sum += rng.Draw(n);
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
    EstimateChances(gs, gs);
    benchmark::DoNotOptimize(gs.winChance);
  }
  state.counters["runs"] = ESTIMATE_RUNS;
  state.SetItemsProcessed(state.iterations() * (ESTIMATE_RUNS));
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

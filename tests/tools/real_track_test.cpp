// The real track as it is played, many races on a data set: its market, its
// photos, posts and winning margins within the bands of real racing, on a
// fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "data/data_files.h"
#include "newdata_set.h"
#include "race_blocks.h"
#include "race_sample.h"
#include "support/test_support.h"

namespace torvale {
namespace {

// Every card's chances are estimated by running it two thousand times, as
// the game does at each card: a sample big enough to hold the market's
// figures costs minutes in a sanitized build, so the optimised tree runs it.
constexpr bool OPTIMISED =
#ifdef NDEBUG
    true;
#else
    false;
#endif

// The odds bands of the board, in odds to one.
constexpr std::array<double, 6> BAND_FROM = {0, 2, 4, 8, 12, 20};
int BandOf(double odds) {
  int b = 0;
  while (b + 1 < static_cast<int>(BAND_FROM.size()) &&
         odds >= BAND_FROM[static_cast<std::size_t>(b + 1)])
    ++b;
  return b;
}

double Quantile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::max<std::size_t>(k, 1) - 1];
}

// What the real track makes of `races` races on a data set of its own, on
// a fixed seed: the figures the targets of real racing are measured on.
struct Figures {
  int photos = 0, byFive = 0, byTen = 0;
  std::array<int, FIELD_SIZE + 1> winsFrom{};
  std::array<double, BAND_FROM.size()> starts{}, returned{}, wins{};
  double favouriteReturned = 0;
  std::vector<double> winPays, exactaPays;
};

Figures RaceTheRealTrack(long races) {
  testing::TempDataFolder folder;
  RandomSource rng;
  rng.Seed(19);
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  UseDataImages(&images);
  std::vector<world::RaceSample> samples(static_cast<std::size_t>(races));
  world::RunRacesInBlocks(
      races, 23, 4, Track::Real,
      [&](const world::RacePlace& at, const GameState& gs, const RaceRecord& race) {
        samples[static_cast<std::size_t>(at.race)] = world::SampleRace(gs, race);
      },
      [](int) {});
  UseDataImages(nullptr);

  Figures f;
  for (const world::RaceSample& s : samples) {
    f.photos += s.photo;
    ++f.winsFrom[static_cast<std::size_t>(s.winner)];
    f.byTen += s.marginTenths >= 100;
    f.byFive += s.marginTenths >= 50 && s.marginTenths < 100;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const auto b = static_cast<std::size_t>(BandOf(s.odds[h]));
      f.starts[b] += 1;
      if (h == s.winner) {
        f.wins[b] += 1;
        f.returned[b] += s.winPayoff;
      }
    }
    if (s.favourite == s.winner) f.favouriteReturned += s.winPayoff;
    f.winPays.push_back(s.winPayoff);
    f.exactaPays.push_back(s.exactaPayoff);
  }
  return f;
}

// The targets of real racing, each within its band over the 24 sets
// of 10,000 races; the bands here are wider by about three standard errors
// of a sample of this size, so that they hold the rules, not the seed.
TEST(RealTrackRaces, TheMarketAndTheRacesAsAtARealTrack) {
  if (!OPTIMISED) GTEST_SKIP() << "the chance estimate of every card is for the optimised tree";
  constexpr long RACES = 24 * world::BLOCK_RACES;  // 5400
  const auto [photos, byFive, byTen, winsFrom, starts, returned, wins, favouriteReturned, winPays,
              exactaPays] = RaceTheRealTrack(RACES);
  const double races = RACES;
  // Flat $2 bets, cents returned per dollar over the dollar.
  const auto cents = [](double paid, double bets) { return 100 * (paid / (2 * bets) - 1); };

  // The favourite loses about the take (real: -5 to -20 cents); no band of
  // the board makes money (real: at most -3 cents); horses at 20-1 and longer
  // win their share (real: 1 to 3%).
  EXPECT_GT(cents(favouriteReturned, races), -25);
  EXPECT_LT(cents(favouriteReturned, races), 0);
  for (std::size_t b = 0; b < BAND_FROM.size(); ++b) {
    SCOPED_TRACE(::testing::Message() << "from " << BAND_FROM[b] << "-1");
    ASSERT_GT(starts[b], 0);
    EXPECT_LT(cents(returned[b], starts[b]), 5);
  }
  const double longShots = starts.back();
  EXPECT_GT(wins.back(), longShots * 0.6 / 100);
  EXPECT_LT(wins.back(), longShots * 3.4 / 100);
  // $2 win: median $8 to $10, the 99th percentile above $60; $5 exacta:
  // median $60 to $120, the 99th percentile above $1,000.
  EXPECT_GT(Quantile(winPays, 0.5), 7.5);
  EXPECT_LT(Quantile(winPays, 0.5), 10.5);
  EXPECT_GT(Quantile(winPays, 0.99), 45);
  EXPECT_GT(Quantile(exactaPays, 0.5), 55);
  EXPECT_LT(Quantile(exactaPays, 0.5), 130);
  EXPECT_GT(Quantile(exactaPays, 0.99), 700);
  // A photo in 8 to 15% of races, no post winning more than 15% or less
  // than 10%, 10 lengths or more 1 to 3%, 5 to 9.9 lengths 7 to 12%.
  EXPECT_GT(photos, races * 6.5 / 100);
  EXPECT_LT(photos, races * 16.5 / 100);
  for (int post = 1; post <= FIELD_SIZE; ++post) {
    EXPECT_GT(winsFrom[static_cast<std::size_t>(post)], races * 8.5 / 100) << "post " << post;
    EXPECT_LT(winsFrom[static_cast<std::size_t>(post)], races * 16.5 / 100) << "post " << post;
  }
  EXPECT_GT(byTen, races * 0.4 / 100);
  EXPECT_LT(byTen, races * 3.6 / 100);
  EXPECT_GT(byFive, races * 5.8 / 100);
  EXPECT_LT(byFive, races * 13.2 / 100);
}

// The same figures from twelve days of racing, so that the sanitized tree
// runs the real track's cards, market and races too, in seconds: bands
// wide enough for a sample of 108 races (each holds the figure over 300 run
// seeds by some four standard errors). The board's bands and the 99th
// percentiles are left to the full run: in a sample this small their noise
// is many times their targets' width.
TEST(RealTrackRaces, TwelveDaysOfTheMarketAndTheRaces) {
  constexpr long RACES = 12 * RACES_PER_DAY;
  const Figures f = RaceTheRealTrack(RACES);
  const double races = RACES;

  // Every band of the board has its horses, long shots among them.
  for (std::size_t b = 0; b < BAND_FROM.size(); ++b)
    EXPECT_GT(f.starts[b], 0) << "from " << BAND_FROM[b] << "-1";
  // $2 win median $8 to $10; $5 exacta median $60 to $120.
  EXPECT_GT(Quantile(f.winPays, 0.5), 7.0);
  EXPECT_LT(Quantile(f.winPays, 0.5), 11.5);
  EXPECT_GT(Quantile(f.exactaPays, 0.5), 55);
  EXPECT_LT(Quantile(f.exactaPays, 0.5), 160);
  // A photo in 8 to 15% of races (the classic rule calls one in 41 to 46%),
  // no post winning more than 15% or less than 10%, 10 lengths or more 1 to
  // 3%, 5 to 9.9 lengths 7 to 12%.
  EXPECT_GT(f.photos, races * 2.0 / 100);
  EXPECT_LT(f.photos, races * 25.0 / 100);
  for (int post = 1; post <= FIELD_SIZE; ++post) {
    EXPECT_GT(f.winsFrom[static_cast<std::size_t>(post)], races * 1.0 / 100) << "post " << post;
    EXPECT_LT(f.winsFrom[static_cast<std::size_t>(post)], races * 30.0 / 100) << "post " << post;
  }
  EXPECT_LT(f.byTen, races * 11.0 / 100);
  EXPECT_GT(f.byFive, 0);
  EXPECT_LT(f.byFive, races * 22.0 / 100);
}

}  // namespace
}  // namespace torvale

// The real track as it is played, many races on a data set: its market, its
// photos, posts and winning margins within the bands of real racing, on a
// fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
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

// Races `races` races of the real track on a data set of its own, on a
// fixed seed, and hands each to `each` as it is run.
template <class Each>
void RaceOnASet(long races, Each each) {
  testing::TempDataFolder folder;
  RandomSource rng;
  rng.Seed(19);
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  UseDataImages(&images);
  world::RunRacesInBlocks(
      races, 23, 4, Track::Real,
      [&](const world::RacePlace& at, const GameState& gs, const RaceRecord& race) {
        each(at.race, gs, race);
      },
      [](int) {});
  UseDataImages(nullptr);
}

Figures RaceTheRealTrack(long races) {
  std::vector<world::RaceSample> samples(static_cast<std::size_t>(races));
  RaceOnASet(races, [&](long at, const GameState& gs, const RaceRecord& race) {
    samples[static_cast<std::size_t>(at)] = world::SampleRace(gs, race);
  });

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

// "4-5" as the odds to one it stands for, 0.8.
double MorningLine(const GameState& gs, int h) {
  const std::string text = gs.morningLineText[h].str();
  const std::size_t dash = text.find('-');
  return std::stod(text.substr(0, dash)) / std::stod(text.substr(dash + 1));
}

// Flat $2 bets on the place and show pools and on the long prices, race by
// race: the figures of real racing the market's pools are held to.
struct PoolFigures {
  double races = 0;
  double favouritePlaced = 0, favouriteShowed = 0;
  double favouritePlaceReturned = 0, favouriteShowReturned = 0;
  double oddsOnBets = 0, oddsOnShowReturned = 0, oddsOnPlaceReturned = 0;  // by the morning line
  // Horses at odds-on, 15-1 to 19-1, 20-1 to 39-1 and 40-1 and longer.
  std::array<double, 4> starts{}, wins{}, returned{};
  std::vector<double> grossPools;
};

PoolFigures RaceThePools(long races) {
  std::vector<PoolFigures> each(static_cast<std::size_t>(races));
  RaceOnASet(races, [&](long at, const GameState& gs, const RaceRecord& race) {
    PoolFigures& f = each[static_cast<std::size_t>(at)];
    const world::RaceSample s = world::SampleRace(gs, race);
    f.races = 1;
    f.grossPools.push_back(s.grossPools);
    const int a = gs.finishOrder[1], b = gs.finishOrder[2], c = gs.finishOrder[3];
    const auto placePays = [&](int h) {
      return h == a ? gs.placePayoffFirst : h == b ? gs.placePayoffSecond : 0.0;
    };
    const auto showPays = [&](int h) {
      return h == a   ? gs.showPayoffFirst
             : h == b ? gs.showPayoffSecond
             : h == c ? gs.showPayoffThird
                      : 0.0;
    };
    int favourite = 1, lineFavourite = 1;
    for (int h = 2; h <= FIELD_SIZE; ++h) {
      if (gs.oddsValue[h] < gs.oddsValue[favourite]) favourite = h;
      if (MorningLine(gs, h) < MorningLine(gs, lineFavourite)) lineFavourite = h;
    }
    f.favouritePlaced = placePays(favourite) > 0;
    f.favouriteShowed = showPays(favourite) > 0;
    f.favouritePlaceReturned = placePays(favourite);
    f.favouriteShowReturned = showPays(favourite);
    if (MorningLine(gs, lineFavourite) < 1) {
      f.oddsOnBets = 1;
      f.oddsOnPlaceReturned = placePays(lineFavourite);
      f.oddsOnShowReturned = showPays(lineFavourite);
    }
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const double odds = gs.oddsValue[h];
      const int band = odds < 1 ? 0 : odds < 15 ? -1 : odds < 20 ? 1 : odds < 40 ? 2 : 3;
      if (band < 0) continue;
      const auto k = static_cast<std::size_t>(band);
      f.starts[k] += 1;
      if (h == a) {
        f.wins[k] += 1;
        f.returned[k] += gs.winPayoff;
      }
    }
  });
  PoolFigures total;
  for (const PoolFigures& f : each) {
    total.races += f.races;
    total.favouritePlaced += f.favouritePlaced;
    total.favouriteShowed += f.favouriteShowed;
    total.favouritePlaceReturned += f.favouritePlaceReturned;
    total.favouriteShowReturned += f.favouriteShowReturned;
    total.oddsOnBets += f.oddsOnBets;
    total.oddsOnPlaceReturned += f.oddsOnPlaceReturned;
    total.oddsOnShowReturned += f.oddsOnShowReturned;
    for (std::size_t k = 0; k < total.starts.size(); ++k) {
      total.starts[k] += f.starts[k];
      total.wins[k] += f.wins[k];
      total.returned[k] += f.returned[k];
    }
    total.grossPools.insert(total.grossPools.end(), f.grossPools.begin(), f.grossPools.end());
  }
  return total;
}

// The place and show pools and the long prices as at a real track, bands
// about three standard errors wider than the figures over 36,000 races of
// four seeds: the favourite places about 55% and shows about 69% of the
// time, and flat bets on it lose in both pools; the odds-on horse of the
// morning line no longer shows at a profit (it returned 10 cents a dollar
// when the show money followed the win chances); odds-on horses win 45 to
// 72% (real: 47% from 1-2 to even, 63% under 1-2) and return less than
// $1.85; 15-1 to 19-1 about $1.50, and 40-1 and
// longer no more than 20-1 to 39-1; and the pools vary from race to race.
TEST(RealTrackRaces, ThePlaceAndShowPoolsAndTheLongPricesAsAtARealTrack) {
  if (!OPTIMISED) GTEST_SKIP() << "the chance estimate of every card is for the optimised tree";
  const PoolFigures f = RaceThePools(24 * world::BLOCK_RACES);
  const auto cents = [](double paid, double bets) { return 100 * (paid / (2 * bets) - 1); };
  EXPECT_GT(f.favouritePlaced, f.races * 0.49);
  EXPECT_LT(f.favouritePlaced, f.races * 0.60);
  EXPECT_GT(f.favouriteShowed, f.races * 0.64);
  EXPECT_LT(f.favouriteShowed, f.races * 0.74);
  EXPECT_LT(cents(f.favouritePlaceReturned, f.races), -8);
  EXPECT_GT(cents(f.favouritePlaceReturned, f.races), -28);
  EXPECT_LT(cents(f.favouriteShowReturned, f.races), -6);
  EXPECT_GT(cents(f.favouriteShowReturned, f.races), -24);
  ASSERT_GT(f.oddsOnBets, 200);
  EXPECT_LT(cents(f.oddsOnPlaceReturned, f.oddsOnBets), -3);
  EXPECT_LT(cents(f.oddsOnShowReturned, f.oddsOnBets), 3);

  const auto perTwo = [&](std::size_t band) { return f.returned[band] / f.starts[band]; };
  for (std::size_t band = 0; band < f.starts.size(); ++band)
    ASSERT_GT(f.starts[band], 300) << band;
  EXPECT_GT(f.wins[0], f.starts[0] * 0.45);
  EXPECT_LT(f.wins[0], f.starts[0] * 0.72);
  EXPECT_GT(perTwo(0), 1.55);
  EXPECT_LT(perTwo(0), 1.85);
  EXPECT_GT(perTwo(1), 1.0);
  EXPECT_LT(perTwo(1), 2.0);
  EXPECT_LT(perTwo(2), 1.7);
  EXPECT_LT(perTwo(3), perTwo(2) + 0.25);

  const double middle = Quantile(f.grossPools, 0.5);
  EXPECT_GT(Quantile(f.grossPools, 0.95) / Quantile(f.grossPools, 0.05), 2.5);
  EXPECT_GT(middle, 15000);
  EXPECT_LT(middle, 40000);
}

// The pools of four days vary from race to race, in the sanitized tree too.
TEST(RealTrackRaces, FourDaysOfPoolsThatVary) {
  const PoolFigures f = RaceThePools(4 * RACES_PER_DAY);
  EXPECT_GT(Quantile(f.grossPools, 0.9) / Quantile(f.grossPools, 0.1), 1.8);
  EXPECT_GT(f.favouriteShowed, 0);
}

}  // namespace
}  // namespace torvale

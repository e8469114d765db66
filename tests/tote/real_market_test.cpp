// The real track's public: its money follows the chances it is told, with
// a favourite-longshot bias, and the late money sharpens the board.
#include "tote/real_market.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/game_setup.h"
#include "tote/tote.h"

namespace torvale {
namespace {

// A card whose chances are known: one clear favourite, a few contenders and
// two long shots; the pairs as the win chances imply them.
GameState KnownChances(std::uint64_t seed) {
  GameState gs = testing::MakeGameState('Y', seed);
  gs.track = Track::Real;
  gs.wpsPayoutRate = 0.8;
  gs.exactaPayoutRate = 0.75;
  const double win[FIELD_SIZE] = {0.40, 0.20, 0.13, 0.10, 0.08, 0.05, 0.03, 0.01};
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.winChance[h] = win[h - 1];
    gs.placeChance[h] = std::min(1.0, 1.8 * win[h - 1]);
    gs.showChance[h] = std::min(1.0, 2.5 * win[h - 1]);
  }
  for (int i = 1; i <= FIELD_SIZE; ++i)
    for (int j = 1; j <= FIELD_SIZE; ++j)
      if (i != j) gs.exactaChance[ExactaIndex(i, j)] = win[i - 1] * win[j - 1] / (1 - win[i - 1]);
  return gs;
}

double Share(const GameState& gs, int h) {
  double total = 0;
  for (int k = 1; k <= FIELD_SIZE; ++k)
    total += gs.winPool[k];
  return gs.winPool[h] / total;
}

// Over many cards: the order of the money is the order of the chances; the
// favourite is bet short of its chance and the long shot beyond it; the
// final board stands nearer the chances than the morning line.
TEST(RealMarket, MoneyFollowsTheChancesWithTheBiasOfRealBettors) {
  constexpr int CARDS = 400;
  PerHorse<double> opening{}, final{};
  double openingMiss = 0, finalMiss = 0;
  for (int n = 0; n < CARDS; ++n) {
    GameState gs = KnownChances(100 + n);
    gs.bettingClosed = 0;
    SeedTotePools(gs);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      opening[h] += Share(gs, h) / CARDS;
      openingMiss += std::abs(std::log(Share(gs, h) / gs.winChance[h]));
    }
    UpdateTotePools(gs);
    gs.bettingClosed = 1;
    UpdateTotePools(gs);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      final[h] += Share(gs, h) / CARDS;
      finalMiss += std::abs(std::log(Share(gs, h) / gs.winChance[h]));
    }
  }
  for (int h = 1; h < FIELD_SIZE; ++h)
    EXPECT_GT(final[h], final[h + 1]) << h;
  EXPECT_LT(final[1], 0.40);
  EXPECT_GT(final[1], 0.30);
  EXPECT_GT(final[8], 0.01);
  EXPECT_GT(opening[8], final[8]) << "the late money is sharper";
  EXPECT_LT(finalMiss, openingMiss);
}

TEST(RealMarket, PoolsAndNetPoolsAgreeAndTheMorningLineIsTheOpeningBoard) {
  GameState gs = KnownChances(9);
  SeedTotePools(gs);
  double win = 0, exacta = 0, exactaShareOfBest = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    EXPECT_GT(gs.winPool[h], 0) << h;
    EXPECT_EQ(gs.morningLineText[h], gs.oddsText[h]) << h;
    win += gs.winPool[h];
  }
  for (int c = 1; c <= EXACTA_PAIRS; ++c) {
    EXPECT_GT(gs.exactaPool[c], 0) << c;
    exacta += gs.exactaPool[c];
  }
  exactaShareOfBest = gs.exactaPool[ExactaIndex(1, 2)] / exacta;
  EXPECT_NEAR(gs.winPoolNet, 0.8 * win, 1e-6);
  EXPECT_NEAR(gs.exactaPoolNet, 0.75 * exacta, 1e-6);
  EXPECT_GT(exactaShareOfBest, gs.exactaPool[ExactaIndex(8, 7)] / exacta * 5);
  EXPECT_LT(gs.oddsValue[1], gs.oddsValue[8]);

  // A refresh while betting is open adds a little money everywhere; the
  // late money a lot.
  const double before = win;
  UpdateTotePools(gs);
  double after = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    after += gs.winPool[h];
  EXPECT_NEAR(after / before, 1.03, 0.001);
  gs.bettingClosed = 1;
  UpdateTotePools(gs);
  double late = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    late += gs.winPool[h];
  EXPECT_NEAR(late / after, 1.8, 0.001);
}

// The late money at the start bets each pool by its own chances: the place
// money by each horse's chance to run first or second, the show money by its
// chance to be in the first three, not by its chance to win. In this field
// the likeliest to place and to show (post 2, seldom out of the first three)
// is not the likeliest winner (post 1, who wins or runs nowhere), and the
// order of the place and show chances is not the win order. Over many cards,
// so that the crowd's opinion of the long shots averages out.
TEST(RealMarket, TheLatePlaceAndShowMoneyBetsThePlaceAndShowChances) {
  struct Case {
    const char* pool;
    PerHorse<double> GameState::*money;
    PerHorse<double> GameState::*chance;
    std::array<double, FIELD_SIZE> chances;
  };
  const Case cases[] = {
      {"place",
       &GameState::placePool,
       &GameState::placeChance,
       {0.30, 0.75, 0.20, 0.45, 0.10, 0.15, 0.03, 0.02}},
      {"show",
       &GameState::showPool,
       &GameState::showChance,
       {0.30, 0.90, 0.23, 0.65, 0.11, 0.45, 0.17, 0.08}},
  };
  constexpr int CARDS = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    const auto chanceOf = [&](int h) { return c.chances[static_cast<std::size_t>(h - 1)]; };
    PerHorse<double> late{};
    for (int n = 0; n < CARDS; ++n) {
      GameState gs = KnownChances(500 + n);
      for (int h = 1; h <= FIELD_SIZE; ++h)
        (gs.*c.chance)[h] = chanceOf(h);
      SeedTotePools(gs);
      gs.bettingClosed = 1;
      const PerHorse<double> before = gs.*c.money;
      UpdateTotePools(gs);
      double added = 0;
      for (int h = 1; h <= FIELD_SIZE; ++h)
        added += (gs.*c.money)[h] - before[h];
      for (int h = 1; h <= FIELD_SIZE; ++h)
        late[h] += ((gs.*c.money)[h] - before[h]) / added / CARDS;
    }
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      for (int k = 1; k <= FIELD_SIZE; ++k) {
        if (chanceOf(h) > chanceOf(k)) {
          EXPECT_GT(late[h], late[k]) << "post " << h << " over post " << k;
        }
      }
    }
  }
}

}  // namespace
}  // namespace torvale

// The real track's public: its money follows the chances it is told, with
// a favourite-longshot bias, and the late money sharpens the board.
#include "tote/real_market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "settlement/settlement.h"
#include "support/game_setup.h"
#include "tote/known_chances.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::KnownChances;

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
    SeedTotePools(gs, gs, gs, gs, gs);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      opening[h] += Share(gs, h) / CARDS;
      openingMiss += std::abs(std::log(Share(gs, h) / gs.winChance[h]));
    }
    UpdateTotePools(gs, gs, gs, gs);
    gs.bettingClosed = 1;
    UpdateTotePools(gs, gs, gs, gs);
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
  SeedTotePools(gs, gs, gs, gs, gs);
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
  UpdateTotePools(gs, gs, gs, gs);
  double after = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    after += gs.winPool[h];
  EXPECT_NEAR(after / before, 1.03, 0.001);
  gs.bettingClosed = 1;
  UpdateTotePools(gs, gs, gs, gs);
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
      SeedTotePools(gs, gs, gs, gs, gs);
      gs.bettingClosed = 1;
      const PerHorse<double> before = gs.*c.money;
      UpdateTotePools(gs, gs, gs, gs);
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

// A card whose chances all follow from the win chances the way they do when
// each place goes to a horse in proportion to its win chance among those
// left: the chance of every order of the first three, and from them the
// place, show and pair chances. The race would have them so.
struct Harville {
  std::array<double, FIELD_SIZE> win;
  // The chance that a, b and c run first, second and third.
  double Order(int a, int b, int c) const {
    const double pa = win[static_cast<std::size_t>(a - 1)];
    const double pb = win[static_cast<std::size_t>(b - 1)];
    const double pc = win[static_cast<std::size_t>(c - 1)];
    return pa * pb / (1 - pa) * pc / (1 - pa - pb);
  }
  GameState Card(std::uint64_t seed) const {
    GameState gs = KnownChances(seed);
    gs.placeChance.Fill(0);
    gs.showChance.Fill(0);
    gs.exactaChance.Fill(0);
    for (int a = 1; a <= FIELD_SIZE; ++a) {
      gs.winChance[a] = win[static_cast<std::size_t>(a - 1)];
      for (int b = 1; b <= FIELD_SIZE; ++b) {
        for (int c = 1; c <= FIELD_SIZE; ++c) {
          if (a == b || b == c || a == c) continue;
          const double p = Order(a, b, c);
          gs.exactaChance[ExactaIndex(a, b)] += p;
          gs.placeChance[a] += p;
          gs.placeChance[b] += p;
          gs.showChance[a] += p;
          gs.showChance[b] += p;
          gs.showChance[c] += p;
        }
      }
    }
    return gs;
  }
};

// What $1 on each horse in each pool returns on average, over every order of
// the first three at its chance, paid as the race's payoffs pay it, from the
// pools as the crowd leaves them at the start.
struct Returns {
  PerHorse<double> win{}, place{}, show{};
  Table<double, EXACTA_PAIRS> exacta{};  // a $5 ticket's return a dollar
};

Returns ExpectedReturns(const Harville& field, int cards) {
  Returns r;
  for (int n = 0; n < cards; ++n) {
    GameState gs = field.Card(700 + static_cast<std::uint64_t>(n));
    SeedTotePools(gs, gs, gs, gs, gs);
    UpdateTotePools(gs, gs, gs, gs);
    gs.bettingClosed = 1;
    UpdateTotePools(gs, gs, gs, gs);
    for (int a = 1; a <= FIELD_SIZE; ++a) {
      for (int b = 1; b <= FIELD_SIZE; ++b) {
        for (int c = 1; c <= FIELD_SIZE; ++c) {
          if (a == b || b == c || a == c) continue;
          const double p = field.Order(a, b, c) / cards / 2;
          gs.finishOrder[1] = static_cast<std::int16_t>(a);
          gs.finishOrder[2] = static_cast<std::int16_t>(b);
          gs.finishOrder[3] = static_cast<std::int16_t>(c);
          ComputePayoffs(gs, gs, gs, gs);
          r.win[a] += p * gs.winPayoff;
          r.place[a] += p * gs.placePayoffFirst;
          r.place[b] += p * gs.placePayoffSecond;
          r.show[a] += p * gs.showPayoffFirst;
          r.show[b] += p * gs.showPayoffSecond;
          r.show[c] += p * gs.showPayoffThird;
          r.exacta[ExactaIndex(a, b)] += 2 * p * gs.exactaPayoff / 5;
        }
      }
    }
  }
  return r;
}

// No flat bet on a horse, or on a pair in the exacta, returns better than
// about -5 cents a dollar in any pool, the favourite's included: the place and show money follows
// each horse's own chance to place and to show, not its chance to win. (A horse that shows nineteen
// times in twenty comes near even at the least payoff, which no pool can go below; such a favourite
// is left out here.)
TEST(RealMarket, NoFlatBetInAnyPoolBeatsTheTake) {
  struct Case {
    const char* field;
    Harville chances;
  };
  const Case cases[] = {
      {"an everyday field", {{0.30, 0.20, 0.15, 0.12, 0.10, 0.07, 0.04, 0.02}}},
      {"an open field", {{0.16, 0.15, 0.14, 0.13, 0.12, 0.11, 0.10, 0.09}}},
      {"a strong favourite", {{0.45, 0.17, 0.12, 0.09, 0.07, 0.05, 0.03, 0.02}}},
  };
  constexpr int CARDS = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const Returns r = ExpectedReturns(c.chances, CARDS);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      SCOPED_TRACE(::testing::Message() << "post " << h);
      EXPECT_LT(r.win[h], 0.96);
      EXPECT_LT(r.place[h], 0.96);
      EXPECT_LT(r.show[h], 0.96);
      EXPECT_GT(r.win[h], 0.25) << "nor is any horse given away";
    }
    for (int e = 1; e <= EXACTA_PAIRS; ++e)
      EXPECT_LT(r.exacta[e], 0.96) << "exacta pair " << e;
    // The favourite loses less than the take in every pool, as at a real
    // track; the longest shot more.
    EXPECT_GT(r.win[1], 0.75);
    EXPECT_GT(r.place[1], 0.75);
    EXPECT_GT(r.show[1], 0.75);
    EXPECT_LT(r.win[FIELD_SIZE], r.win[1]);
    EXPECT_LT(r.place[FIELD_SIZE], r.place[1]);
    EXPECT_LT(r.show[FIELD_SIZE], r.show[1]);
  }
}

// The long shots' bias in its real shape: from the favourite to about 12-1
// every price returns about what the take leaves; past 20-1 the longer the
// odds, the less the horse returns, a 100-1 shot about a third of what the
// favourite does. (Real racing per $2: $1.74 odds-on to $1.63 at 12-1, $1.52
// at 20-1, $1.26 at 30-1 to 49-1, $0.85 at 60-99, $0.58 at 100 and up.)
TEST(RealMarket, TheLongerTheShotPastTwentyToOneTheMoreItIsOverbet) {
  const Harville field{{0.45, 0.20, 0.12, 0.10, 0.07, 0.04, 0.015, 0.005}};
  const Returns r = ExpectedReturns(field, 20);
  for (int h = 1; h <= 5; ++h) {
    EXPECT_GT(r.win[h], 0.77) << "post " << h;
    EXPECT_LT(r.win[h], 0.93) << "post " << h;
  }
  EXPECT_LT(r.win[6], r.win[5]);
  EXPECT_LT(r.win[7], r.win[6] - 0.05);
  EXPECT_LT(r.win[8], r.win[7] - 0.05);
  EXPECT_LT(r.win[8], 0.55);
  EXPECT_GT(r.win[8], 0.2);
}

// Where two horses are all but sure to be in the money, the third that runs
// with them pays the least however little is on it; the crowd still leaves
// it its share, so that when a favourite is beaten the show pays what a
// real one does, not thousands.
TEST(RealMarket, NoHorseIsLeftWithoutPlaceOrShowMoney) {
  const Harville field{{0.82, 0.16, 0.005, 0.004, 0.004, 0.003, 0.002, 0.002}};
  for (int n = 0; n < 20; ++n) {
    SCOPED_TRACE(::testing::Message() << "card " << n);
    GameState gs = field.Card(300 + static_cast<std::uint64_t>(n));
    SeedTotePools(gs, gs, gs, gs, gs);
    UpdateTotePools(gs, gs, gs, gs);
    gs.bettingClosed = 1;
    UpdateTotePools(gs, gs, gs, gs);
    double place = 0, show = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      place += gs.placePool[h];
      show += gs.showPool[h];
    }
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      EXPECT_GT(gs.placePool[h] / place, 0.2 * gs.placeChance[h] / 2) << "post " << h;
      EXPECT_GT(gs.showPool[h] / show, 0.2 * gs.showChance[h] / 3) << "post " << h;
    }
    // The favourite beaten, two long shots in the money with the second.
    gs.finishOrder[1] = 2;
    gs.finishOrder[2] = 7;
    gs.finishOrder[3] = 8;
    ComputePayoffs(gs, gs, gs, gs);
    EXPECT_LT(gs.showPayoffThird, 300);
    EXPECT_LT(gs.placePayoffSecond, 300);
  }
}

// The money a race draws: more for a better class, for a later race, most
// for the day's feature, the next to last, and more for an open field than
// for one with a strong favourite. The same stream gives the same stray, so
// the rules are seen alone.
TEST(RealMarket, TheFeatureAndTheBetterRacesDrawTheMostMoney) {
  const auto size = [](char raceClass, int race, bool open) {
    GameState gs = KnownChances(3);
    gs.raceClass = raceClass;
    gs.raceNumber = static_cast<std::int16_t>(race);
    if (open) gs.winChance.Fill(1.0 / FIELD_SIZE);
    return PoolSize(gs, gs, gs);
  };
  for (int race = 1; race <= RACES_PER_DAY; ++race) {
    SCOPED_TRACE(::testing::Message() << "race " << race);
    for (char c = 'A'; c < 'E'; ++c)
      EXPECT_GT(size(c, race, false), size(static_cast<char>(c + 1), race, false)) << c;
    EXPECT_GT(size('C', race, true), size('C', race, false));
    if (race != RACES_PER_DAY - 1) {
      EXPECT_GT(size('C', RACES_PER_DAY - 1, false), size('C', race, false)) << "the feature";
    }
    if (race > 1 && race != RACES_PER_DAY) {
      EXPECT_GT(size('C', race, false), size('C', race - 1, false));
    }
  }
  // Pools stray from one race to the next, but keep to a real track's range.
  double least = 1e9, most = 0;
  for (int n = 0; n < 200; ++n) {
    GameState gs = KnownChances(40 + static_cast<std::uint64_t>(n));
    gs.raceClass = static_cast<char>('A' + n % 5);
    gs.raceNumber = static_cast<std::int16_t>(1 + n % RACES_PER_DAY);
    const double s = PoolSize(gs, gs, gs);
    least = std::min(least, s);
    most = std::max(most, s);
  }
  EXPECT_GT(most / least, 3);
  EXPECT_LT(most / least, 15);
}

}  // namespace
}  // namespace torvale

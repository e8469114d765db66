// The real track's other pools: the crowd's shares of their combinations,
// their size beside the win pool, and what they pay.
#include <gtest/gtest.h>

#include <cmath>

#include "support/game_setup.h"
#include "tote/known_chances.h"
#include "tote/tote.h"

namespace torvale {
namespace {

GameState KnownField(std::uint64_t seed = 3) { return testing::KnownChances(seed); }

Combo C(int a, int b, int c = 0, int d = 0) {
  return {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::int16_t>(c),
          static_cast<std::int16_t>(d)};
}

// Every combination of an in-race kind once (the quinella's lower first).
template <class Visit>
void EachCombo(Exotic kind, Visit visit) {
  const int n = ExoticPicks(kind);
  for (int a = 1; a <= FIELD_SIZE; ++a)
    for (int b = 1; b <= FIELD_SIZE; ++b) {
      if (b == a || (kind == Exotic::Quinella && b < a)) continue;
      if (n == 2) {
        visit(C(a, b));
        continue;
      }
      for (int c = 1; c <= FIELD_SIZE; ++c) {
        if (c == a || c == b) continue;
        if (n == 3) {
          visit(C(a, b, c));
          continue;
        }
        for (int d = 1; d <= FIELD_SIZE; ++d)
          if (d != a && d != b && d != c) visit(C(a, b, c, d));
      }
    }
}

TEST(ExoticPayoff, ThePoolLessTheTakeOverTheWinningMoneyDownToTheDime) {
  struct Case {
    const char* what;
    double gross, take, onWinner, unit, pays;
  };
  const Case cases[] = {
      {"a whole payoff", 1000, 0.25, 10, 1, 75.0},
      {"down to the dime, not to the nearest", 1000, 0.25, 7, 1, 107.1},  // 107.142..
      {"a whole dime is kept", 1000, 0.25, 3, 1, 250.0},
      {"per $2", 1234.5, 0.20, 100, 2, 19.7},  // 19.752
      {"the crowd's cents on a long shot", 2000, 0.25, 0.03, 1, 50000.0},
      {"never below $1 and a dime", 100, 0.25, 80, 1, 1.10},
      {"never below $2 and a dime", 100, 0.20, 79, 2, 2.10},  // 2.025
      {"the least paid exactly", 110, 0.0, 100, 1, 1.10},
      {"nothing on the winner pays nothing", 1000, 0.25, 0, 1, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ExoticPayoff(c.gross, c.take, c.onWinner, c.unit), c.pays) << c.what;
}

// A span pool's crowd money on its winners is its money times each leg's
// share on that leg's winner; the shares past the pool's last leg are not
// its own.
TEST(ExoticPayoff, ASpanPoolPaysOnItsCrowdsMoneyThroughEveryLeg) {
  SpanPool dd;
  dd.kind = Exotic::DailyDouble;
  dd.firstRace = 3;
  dd.crowdGross = 1000;
  dd.playersGross = 50;
  dd.winnerShare = {0.2, 0.1, 0.5, 0.5};
  // On the winners: 1000 x 0.2 x 0.1 + 4 = 24; 1050 x 0.8 / 24 = 35 a $1.
  EXPECT_DOUBLE_EQ(SpanPoolPayoff(dd, 0.20, 4), 70.0);

  SpanPool pick3 = dd;
  pick3.kind = Exotic::Pick3;
  pick3.crowdGross = 2000;
  pick3.playersGross = 0;
  pick3.winnerShare = {0.5, 0.1, 0.2, 0.001};
  // 2000 x 0.01 = 20 on the winners; 1500 / 20.
  EXPECT_DOUBLE_EQ(SpanPoolPayoff(pick3, 0.25, 0), 75.0);

  SpanPool pick4 = pick3;
  pick4.kind = Exotic::Pick4;
  pick4.crowdGross = 1000;
  pick4.playersGross = 200;
  pick4.winnerShare = {0.5, 0.5, 0.5, 0.5};
  // 62.5 + 10 on the winners; 900 / 72.5 = 12.41..
  EXPECT_DOUBLE_EQ(SpanPoolPayoff(pick4, 0.25, 10), 12.4);
  // The players holding the whole pool get their money and a dime back.
  pick4.crowdGross = 0;
  EXPECT_DOUBLE_EQ(SpanPoolPayoff(pick4, 0.25, 200), 1.10);
}

TEST(ExoticPools, TheCrowdsSharesOfEachKindSumToOneAndHoldEveryCombination) {
  const GameState fields[] = {KnownField(), [] {
                                GameState open = KnownField();
                                for (int h = 1; h <= FIELD_SIZE; ++h)
                                  open.winChance[h] = 1.0 / FIELD_SIZE;
                                for (int c = 1; c <= EXACTA_PAIRS; ++c)
                                  open.exactaChance[c] = 1.0 / EXACTA_PAIRS;
                                return open;
                              }()};
  for (const GameState& gs : fields) {
    for (Exotic kind : {Exotic::Trifecta, Exotic::Superfecta, Exotic::Quinella}) {
      double total = 0, chances = 0;
      int count = 0;
      EachCombo(kind, [&](const Combo& c) {
        const double share = CrowdShare(kind, gs, c);
        EXPECT_GT(share, 0.0);
        total += share;
        chances += OrderChance(kind, gs, c);
        ++count;
      });
      EXPECT_NEAR(total, 1.0, 1e-9) << ExoticName(kind);
      EXPECT_NEAR(chances, 1.0, 1e-9) << ExoticName(kind);
      EXPECT_EQ(count, kind == Exotic::Trifecta ? 336 : kind == Exotic::Superfecta ? 1680 : 28);
    }
    double legs = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      EXPECT_GT(CrowdLegShare(gs, h), 0.0);
      legs += CrowdLegShare(gs, h);
    }
    EXPECT_NEAR(legs, 1.0, 1e-9);
  }
}

TEST(ExoticPools, ACombinationThatCannotBeHasNoShareAndAQuinellaEitherOrder) {
  const GameState gs = KnownField();
  EXPECT_EQ(CrowdShare(Exotic::Trifecta, gs, C(1, 1, 2)), 0.0);
  EXPECT_EQ(CrowdShare(Exotic::Trifecta, gs, C(1, 2, 0)), 0.0);
  EXPECT_EQ(CrowdShare(Exotic::Superfecta, gs, C(1, 2, 3, 9)), 0.0);
  EXPECT_EQ(CrowdShare(Exotic::Quinella, gs, C(4, 4)), 0.0);
  EXPECT_EQ(CrowdShare(Exotic::DailyDouble, gs, C(1, 2)), 0.0) << "a span pool's legs";
  EXPECT_EQ(OrderChance(Exotic::Superfecta, gs, C(1, 2, 3, 3)), 0.0);
  EXPECT_EQ(CrowdLegShare(gs, 0), 0.0);
  EXPECT_EQ(CrowdLegShare(gs, FIELD_SIZE + 1), 0.0);
  EXPECT_DOUBLE_EQ(CrowdShare(Exotic::Quinella, gs, C(5, 2)),
                   CrowdShare(Exotic::Quinella, gs, C(2, 5)));
  EXPECT_DOUBLE_EQ(OrderChance(Exotic::Quinella, gs, C(5, 2)),
                   gs.exactaChance[ExactaIndex(5, 2)] + gs.exactaChance[ExactaIndex(2, 5)]);
}

// The favourite-longshot bias in every pool: the longest combination is
// overbet against its chance many times over, the likeliest is bet near
// its chance; the favourites' own box carries the box bettors' money, and
// a span pool's favourite the savers'.
TEST(ExoticPools, TheCrowdOverbetsTheLongShotsCombinations) {
  const GameState gs = KnownField();
  struct Case {
    Exotic kind;
    Combo likeliest, longest;
  };
  const Case cases[] = {{Exotic::Trifecta, C(1, 2, 3), C(8, 7, 6)},
                        {Exotic::Superfecta, C(1, 2, 3, 4), C(8, 7, 6, 5)},
                        {Exotic::Quinella, C(1, 2), C(7, 8)}};
  for (const Case& c : cases) {
    const double best = CrowdShare(c.kind, gs, c.likeliest) / OrderChance(c.kind, gs, c.likeliest);
    const double worst = CrowdShare(c.kind, gs, c.longest) / OrderChance(c.kind, gs, c.longest);
    EXPECT_GT(worst, 2 * best) << ExoticName(c.kind);
    EXPECT_GT(best, 0.8) << ExoticName(c.kind);
    EXPECT_LT(best, 1.3) << ExoticName(c.kind);
  }
  // A leg: the long shot overbet, and the favourite too, by the savers.
  EXPECT_GT(CrowdLegShare(gs, 8) / gs.winChance[8], 1.5);
  EXPECT_GT(CrowdLegShare(gs, 1) / gs.winChance[1], 1.0);
  EXPECT_LT(CrowdLegShare(gs, 1) / gs.winChance[1], 1.3);
  EXPECT_LT(CrowdLegShare(gs, 4) / gs.winChance[4], 1.0) << "a contender";
}

// The real market opens every other pool as its share of the win pool and
// grows it with the win pool, through the refreshes and the late money;
// the players' money is their own; the classic sells none.
TEST(ExoticPools, TheRealMarketSeedsThePoolsBesideTheWinPool) {
  GameState gs = KnownField(11);
  gs.exoticPlayers[0] = 40;
  SeedTotePools(gs, gs, gs, gs, gs);
  auto win = [&] {
    double total = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h)
      total += gs.winPool[h];
    return total;
  };
  const double shares[EXOTIC_KINDS] = {0.65, 0.30, 0.15, 0.30, 0.25, 0.30};
  for (int k = 0; k < EXOTIC_KINDS; ++k) {
    EXPECT_NEAR(gs.exoticCrowd[k] / win(), shares[k], 1e-9) << k;
    EXPECT_EQ(gs.exoticPlayers[k], 0.0) << "a new race's pools hold no player's money";
  }
  AddExoticMoney(gs, Exotic::Superfecta, 12);
  AddExoticMoney(gs, Exotic::Pick4, 3);
  AddExoticMoney(gs, Exotic::Superfecta, 0.5);
  UpdateTotePools(gs, gs, gs, gs);
  gs.bettingClosed = 1;
  UpdateTotePools(gs, gs, gs, gs);
  for (int k = 0; k < EXOTIC_KINDS; ++k)
    EXPECT_NEAR(gs.exoticCrowd[k] / win(), shares[k], 1e-9) << k;
  EXPECT_EQ(gs.exoticPlayers[ExoticIndex(Exotic::Superfecta)], 12.5);
  EXPECT_EQ(gs.exoticPlayers[ExoticIndex(Exotic::Pick4)], 3.0);

  GameState classic = testing::MakeGameState('Y', 11);
  SeedTotePools(classic, classic, classic, classic, classic);
  UpdateTotePools(classic, classic, classic, classic);
  for (int k = 0; k < EXOTIC_KINDS; ++k)
    EXPECT_EQ(classic.exoticCrowd[k], 0.0);
}

}  // namespace
}  // namespace torvale

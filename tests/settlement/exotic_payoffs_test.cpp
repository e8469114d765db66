// The real track's trifecta, superfecta and quinella payoffs from the
// race's finish, the crowd's money and the players' tickets.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tote/tote.h"

namespace torvale {
namespace {

constexpr auto TRI = static_cast<std::size_t>(ExoticIndex(Exotic::Trifecta));
constexpr auto SUPER = static_cast<std::size_t>(ExoticIndex(Exotic::Superfecta));
constexpr auto QUIN = static_cast<std::size_t>(ExoticIndex(Exotic::Quinella));

// Horses as a ticket's place: bit h - 1 for horse h.
std::uint8_t Horses(std::initializer_list<int> horses) {
  unsigned bits = 0;
  for (int h : horses)
    bits |= 1u << (h - 1);
  return static_cast<std::uint8_t>(bits);
}

void Buy(GameState& gs, Exotic kind, std::array<std::uint8_t, 4> picks, double stake,
         int player = 1) {
  ExoticTicket& t = gs.exoticTicket[++gs.exoticTicketCount];
  t.kind = kind;
  t.picks = picks;
  t.stake = stake;
  t.player = static_cast<std::int16_t>(player);
  t.firstRace = gs.raceNumber;
  AddExoticMoney(gs, kind, TicketCost(t));
}

// The race of the fixture (finish 3-5-1-8-2-4-6-7) on the real track, with
// an open field's chances and no money yet in the other pools.
GameState RealRace() {
  GameState gs = testing::RaceOverState();
  gs.track = Track::Real;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.winChance[h] = 1.0 / FIELD_SIZE;
  for (int c = 1; c <= EXACTA_PAIRS; ++c)
    gs.exactaChance[c] = 1.0 / EXACTA_PAIRS;
  gs.exoticCrowd.fill(0);
  gs.exoticPlayers.fill(0);
  return gs;
}

// With no crowd money every payoff is the players' own pool, worked out by
// hand: the take, the unit, the dime below and the least payoff.
TEST(ComputeExoticPayoffs, ThePlayersPoolByHand) {
  GameState gs = RealRace();
  // Trifecta 3-5-1: $2 straight, and a $1 box of 1, 3, 5 (six combinations,
  // one of them the winner); $10 on 1-2-3 loses. 18 x 0.75 / 3 = 4.50.
  Buy(gs, Exotic::Trifecta, {Horses({3}), Horses({5}), Horses({1})}, 2);
  Buy(gs, Exotic::Trifecta, {Horses({1, 3, 5}), Horses({1, 3, 5}), Horses({1, 3, 5})}, 1, 2);
  Buy(gs, Exotic::Trifecta, {Horses({1}), Horses({2}), Horses({3})}, 10, 3);
  // Quinella 3-5 either way: $2 on 5 over 3 and $4 on a box of 3 and 5,
  // $10 on 1-8 loses. 16 x 0.8 / 6 = 2.133 per $1: $4.26, down to $4.20.
  Buy(gs, Exotic::Quinella, {Horses({5}), Horses({3})}, 2);
  Buy(gs, Exotic::Quinella, {Horses({3, 5}), Horses({3, 5})}, 4, 2);
  Buy(gs, Exotic::Quinella, {Horses({1}), Horses({8})}, 10);
  // Superfecta 3-5-1-8: all of its $10 on the winner pays $7.50, lifted to
  // the least, $1.10.
  Buy(gs, Exotic::Superfecta, {Horses({3}), Horses({5}), Horses({1}), Horses({8})}, 10);
  // A ticket place nobody holds is not counted, nor its money.
  gs.exoticTicket[gs.exoticTicketCount + 1] = gs.exoticTicket[1];
  gs.exoticTicket[gs.exoticTicketCount + 1].player = 0;
  gs.exoticPayoff[ExoticIndex(Exotic::DailyDouble)] = 55.0;

  ComputeExoticPayoffs(gs, gs, gs, gs, gs, gs);
  EXPECT_DOUBLE_EQ(gs.exoticPayoff[TRI], 4.50);
  EXPECT_DOUBLE_EQ(gs.exoticPayoff[QUIN], 4.20);
  EXPECT_DOUBLE_EQ(gs.exoticPayoff[SUPER], 1.10);
  EXPECT_EQ(gs.exoticWinners[TRI], (Combo{3, 5, 1, 0}));
  EXPECT_EQ(gs.exoticWinners[SUPER], (Combo{3, 5, 1, 8}));
  EXPECT_EQ(gs.exoticWinners[QUIN], (Combo{3, 5, 0, 0}));
  EXPECT_DOUBLE_EQ(gs.exoticPayoff[ExoticIndex(Exotic::DailyDouble)], 55.0)
      << "the span pools are settled elsewhere";
}

// The crowd covers every combination: a winner no player holds still pays
// on the crowd's money; the players' money on it comes beside the crowd's;
// the quinella's winners are the pair lower first.
TEST(ComputeExoticPayoffs, TheCrowdHoldsEveryCombination) {
  struct Case {
    const char* what;
    std::array<int, 4> finish;
    double crowd;
    double playersOnWinner;  // a straight ticket on the winner, or none
  };
  const Case cases[] = {
      {"nobody holds it", {3, 5, 1, 8}, 3000, 0},
      {"a player holds it", {3, 5, 1, 8}, 3000, 5},
      {"the long shots", {7, 6, 4, 2}, 1500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState gs = RealRace();
    for (int k = 1; k <= 4; ++k)
      gs.finishOrder[k] = static_cast<std::int16_t>(c.finish[static_cast<std::size_t>(k - 1)]);
    const Combo tri{static_cast<std::int16_t>(c.finish[0]), static_cast<std::int16_t>(c.finish[1]),
                    static_cast<std::int16_t>(c.finish[2]), 0};
    gs.exoticCrowd[TRI] = c.crowd;
    if (c.playersOnWinner > 0)
      Buy(gs, Exotic::Trifecta, {Horses({tri[0]}), Horses({tri[1]}), Horses({tri[2]}), 0},
          c.playersOnWinner);
    // $20 of the players' on a loser.
    Buy(gs, Exotic::Trifecta, {Horses({tri[2]}), Horses({tri[1]}), Horses({tri[0]}), 0}, 20);
    ComputeExoticPayoffs(gs, gs, gs, gs, gs, gs);
    const double onWinner = c.crowd * CrowdShare(Exotic::Trifecta, gs, tri) + c.playersOnWinner;
    const double pool = c.crowd + c.playersOnWinner + 20;
    const double pays = std::floor(pool * 0.75 / onWinner * 10 + 1e-7) / 10;
    EXPECT_GT(pays, 100.0) << "a trifecta of an open field pays well";
    EXPECT_DOUBLE_EQ(gs.exoticPayoff[TRI], pays);
    EXPECT_EQ(gs.exoticPayoff[SUPER], 0.0) << "a pool with no money in it pays none";
  }
  GameState gs = RealRace();
  gs.finishOrder[1] = 6;
  gs.finishOrder[2] = 2;
  gs.exoticCrowd[QUIN] = 500;
  ComputeExoticPayoffs(gs, gs, gs, gs, gs, gs);
  EXPECT_EQ(gs.exoticWinners[QUIN], (Combo{2, 6, 0, 0}));
  EXPECT_DOUBLE_EQ(
      gs.exoticPayoff[QUIN],
      std::floor(400.0 / (500 * CrowdShare(Exotic::Quinella, gs, {2, 6, 0, 0})) * 2 * 10 + 1e-7) /
          10);
}

TEST(ComputeExoticPayoffs, TheClassicSellsNoneAndPaysNone) {
  GameState gs = RealRace();
  gs.track = Track::Classic;
  gs.exoticCrowd.fill(1000);
  gs.exoticPayoff.fill(9.0);
  gs.exoticWinners[TRI] = {1, 2, 3, 0};
  ComputeExoticPayoffs(gs, gs, gs, gs, gs, gs);
  for (std::size_t k : {TRI, SUPER, QUIN}) {
    EXPECT_EQ(gs.exoticPayoff[k], 0.0);
    EXPECT_EQ(gs.exoticWinners[k], Combo{});
  }
}

}  // namespace
}  // namespace torvale

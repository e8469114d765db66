// The bet tables emptied for a new race: every ticket slot and counter of
// every player, the turn, and the day's starting bankroll at race 1 only.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "wagering/wagering.h"

namespace torvale {
namespace {

// A state as the last race left it: tickets in every slot, counters used up.
GameState AfterARace(std::int16_t raceNumber) {
  GameState gs = testing::MakeGameState();
  gs.playerCount = 4;
  gs.raceNumber = raceNumber;
  gs.screen.key = 'T';
  gs.screen.answerKey = 'Y';
  gs.screen.betErrorKind = 'M';
  gs.currentPlayer = 3;
  gs.turnsTaken = 5;
  for (int p = 1; p <= 4; ++p) {
    gs.bankroll[p] = 100.0 * p + 0.5;
    gs.dayStartBankroll[p] = 1000;
    gs.amountWon[p] = 42;
    gs.winBetsLeft[p] = gs.placeBetsLeft[p] = gs.showBetsLeft[p] = 0;
    gs.exactaBetsLeft[p] = 0;
    gs.exactaNextSlot[p] = 8;
    for (int k = 1; k <= 7; ++k) {
      gs.exactaTicketFirst[k][p] = 3;
      gs.exactaTicketSecond[k][p] = 5;
      gs.exactaTicketAmount[k][p] = 10;
    }
    for (int k = 1; k <= 2; ++k) {
      gs.winTicketHorse[k][p] = gs.placeTicketHorse[k][p] = gs.showTicketHorse[k][p] = 6;
      gs.winTicketAmount[k][p] = gs.placeTicketAmount[k][p] = gs.showTicketAmount[k][p] = 2;
    }
  }
  return gs;
}

TEST(ResetBetTables, EveryPlayerStartsTheRaceWithEmptyTickets) {
  for (std::int16_t race : {1, 2, 9}) {
    SCOPED_TRACE("race " + std::to_string(race));
    GameState gs = AfterARace(race);
    ResetBetTables(gs);
    EXPECT_EQ(gs.screen.key, ' ');
    EXPECT_EQ(gs.screen.answerKey, ' ');
    EXPECT_EQ(gs.screen.betErrorKind, ' ');
    EXPECT_EQ(gs.currentPlayer, 1);
    EXPECT_EQ(gs.turnsTaken, 1);
    for (int p = 1; p <= 4; ++p) {
      SCOPED_TRACE("player " + std::to_string(p));
      EXPECT_EQ(gs.winBetsLeft[p], 2);
      EXPECT_EQ(gs.placeBetsLeft[p], 2);
      EXPECT_EQ(gs.showBetsLeft[p], 2);
      EXPECT_EQ(gs.exactaBetsLeft[p], 7);
      EXPECT_EQ(gs.exactaNextSlot[p], 1);
      EXPECT_EQ(gs.amountWon[p], 0.0);
      // The day's starting money is taken once, at the first race.
      EXPECT_EQ(gs.dayStartBankroll[p], race == 1 ? gs.bankroll[p] : 1000.0);
      for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(gs.exactaTicketFirst[k][p], 0) << k;
        EXPECT_EQ(gs.exactaTicketSecond[k][p], 0) << k;
        EXPECT_EQ(gs.exactaTicketAmount[k][p], 0.0) << k;
      }
      for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(gs.winTicketHorse[k][p], 0) << k;
        EXPECT_EQ(gs.winTicketAmount[k][p], 0.0) << k;
        EXPECT_EQ(gs.placeTicketHorse[k][p], 0) << k;
        EXPECT_EQ(gs.placeTicketAmount[k][p], 0.0) << k;
        EXPECT_EQ(gs.showTicketHorse[k][p], 0) << k;
        EXPECT_EQ(gs.showTicketAmount[k][p], 0.0) << k;
      }
    }
  }
}

}  // namespace
}  // namespace torvale

// The card set-up tests' fixture: the card data set of CardFixture in a
// data folder of its own (written when the test calls WriteData, after it
// has changed the records it cares about), and a game state with two
// players whose bankrolls the set-up must carry into the race.
#pragma once

#include <gtest/gtest.h>

#include "data/card_fixture.h"
#include "support/test_support.h"

namespace torvale::testing {

class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gs.playerCount = 2;
    gs.bankroll[1] = 500;
    gs.bankroll[2] = 1234.5;
  }
  void WriteData() { data.Write(folder.path()); }

  TempDataFolder folder;
  CardFixture data;
  GameState gs = MakeGameState();
};

}  // namespace torvale::testing

// What every bet dialog shares: the whole cost of the bet shown with its
// confirmation, before the player answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console.h"
#include "wagering/betting_fixture.h"

namespace torvale {
namespace {

using testing::F;
using testing::K;
using testing::Typed;

// One bet as it is typed, with the text the cost row must show. The dialog is a plain function
// pointer, so the test can also compare it with EnterExactaBet to pick the spelling of the prompt.
struct CostCase {
  const char* name;
  void (*dialog)(GameState&);
  std::vector<Typed> typed;  // up to the confirmation
  const char* cost;
};

TEST(BetDialog, TheCostOfEveryTicketTheBetBuysShowsAboveTheConfirmation) {
  // The cost is the stake times the tickets bought: $400 across the board is 3 x 400 = 1200, a box
  // of three is 6 x 5 = 30, and a wheel is 7 x 5 = 35. The last case costs 7000 against a bankroll
  // of 1000, so the cost shows even when the player can't pay it.
  const CostCase cases[] = {
      {"win", EnterWinBet, {K("W"), F("3"), F("2")}, "Cost $ 2.00"},
      {"win & place", EnterWinBet, {K("P"), F("3"), F("10")}, "Cost $ 20.00"},
      {"$400 across the board", EnterWinBet, {K("S"), F("3"), F("400")}, "Cost $ 1200.00"},
      {"place", EnterPlaceBet, {K("P"), F("1"), F("5")}, "Cost $ 5.00"},
      {"place & show", EnterPlaceBet, {K("S"), F("1"), F("7")}, "Cost $ 14.00"},
      {"show", EnterShowBet, {F("8"), F("3")}, "Cost $ 3.00"},
      {"an empty stake", EnterWinBet, {K("S"), F("3"), F(""), F("5")}, "Cost $ 15.00"},
      {"5x reads 5", EnterShowBet, {F("8"), F("5x"), F("5")}, "Cost $ 5.00"},
      {"exacta single", EnterExactaBet, {K("S"), F("1"), F("2"), F("5")}, "Cost $ 5.00"},
      {"box of two", EnterExactaBet, {K("B"), F("2"), F("5"), F(""), F("5")}, "Cost $ 10.00"},
      {"box of three", EnterExactaBet, {K("B"), F("1"), F("2"), F("3"), F("5")}, "Cost $ 30.00"},
      {"wheel", EnterExactaBet, {K("W"), F("4"), F("W"), F("5")}, "Cost $ 35.00"},
      {"a stake beyond the limit",
       EnterExactaBet,
       {K("W"), F("4"), F("P"), F("9999"), F("1000")},
       "Cost $ 7000.00"},
  };
  for (const char monitor : {'Y', 'N'}) {
    for (const CostCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (monitor == 'Y' ? ", colour" : ", monochrome"));
      testing::ScreenTest t;
      GameState gs = testing::BettingState(1, monitor);
      std::string costRow, promptRow;
      int costColour = -1;
      t.screen.onKeyRead = [&] {
        // Column 63 of row 24 is the answer slot of the confirmation. Reads at other positions are
        // skipped, because the cost row is judged only at that moment.
        if (t.screen.WhereX() != 63 || t.screen.WhereY() != 24) return;
        costRow = t.screen.TextAt(36, 23, 39);
        promptRow = t.screen.TextAt(36, 24, 39);
        costColour = t.screen.ColourAt(45, 23);
      };
      testing::Type(t.screen, c.typed);
      DrawBetBox(gs);
      EXPECT_THROW(c.dialog(gs), ScriptExhausted);  // waiting for Y or N
      // Nine blanks put the cost at column 36 + 9 = 45, straight above the prompt. Padding to 39
      // columns covers the whole inside of the box, so leftovers of earlier text fail the
      // comparison.
      std::string expected = std::string(9, ' ') + c.cost;
      expected.resize(39, ' ');
      EXPECT_EQ(costRow, expected);
      EXPECT_EQ(promptRow.substr(0, 9), std::string(9, ' '));
      EXPECT_EQ(promptRow.substr(9, 16),
                c.dialog == EnterExactaBet ? "CONFIRM [Y/N] ? " : "Confirm [Y/N] ? ");
      EXPECT_EQ(costColour, monitor == 'Y' ? 11 : 14);
      EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0);  // nothing is bought before Y
    }
  }
}

}  // namespace
}  // namespace torvale

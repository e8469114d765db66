// Cashing the tickets: returns, the floor and the repayment, the ticket
// screens and the way through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

// The screen tests share one pattern. The keys are queued before CashTickets runs, and onKeyRead
// fires whenever the code reads a key, which is when a finished ticket screen is showing, so the
// checks on what is drawn sit inside that callback. The tests of the arithmetic alone need no
// screen and are plain TESTs.
class CashTicketsTest : public ::testing::Test, public testing::ScreenTest {};

TEST(TicketReturn, PaysTheStakeInUnitsOfTheTicketAndNothingForALoser) {
  GameState gs = testing::RaceOverState();  // 3, 5, 1 in the money
  gs.winPayoff = 6.40;
  gs.exactaPayoff = 47.50;
  ComputePayoffs(gs, gs, gs, gs);  // the place and show payoffs of the fixture
  // Set after ComputePayoffs, which works out the fixture's own win and exacta payoffs, 11.00 and
  // 52.50. With those left in place $10 to win would return 55.00 instead of the 32.00 expected
  // below.
  gs.winPayoff = 6.40;
  gs.exactaPayoff = 47.50;
  struct Case {
    TicketKind kind;
    // The second horse counts for an exacta only; the other kinds give 0.
    int first, second;
    double stake, expected;
  };
  // Win, place and show payoffs are for $2 and the exacta's is for $5, so $10 is five units of the
  // first (5 x 6.40) but two of the other (2 x 47.50). The $3 stake is one and a half units, 9.60.
  const Case cases[] = {
      {TicketKind::Win, 3, 0, 10, 32.00},     // $10 at $6.40
      {TicketKind::Win, 5, 0, 10, 0},         // second is not a winner
      {TicketKind::Exacta, 3, 5, 10, 95.00},  // $10 at $47.50 for $5
      {TicketKind::Exacta, 5, 3, 10, 0},      // the right two, the wrong order
      {TicketKind::Exacta, 3, 1, 10, 0},      //
      {TicketKind::Place, 3, 0, 10, 17.00},   // 10 / 2 x $3.40
      {TicketKind::Place, 5, 0, 10, 30.00},   // 10 / 2 x $6.00
      {TicketKind::Place, 1, 0, 10, 0},       // third does not place
      {TicketKind::Show, 3, 0, 4, 8.00},      // 4 / 2 x $4.00
      {TicketKind::Show, 5, 0, 4, 6.00},      //
      {TicketKind::Show, 1, 0, 4, 5.20},      // 4 / 2 x $2.60
      {TicketKind::Show, 8, 0, 4, 0},         // fourth
      {TicketKind::Win, 3, 0, 3, 9.60},       // odd stakes are not rounded
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TicketReturn(gs, gs, c.kind, c.first, c.second, c.stake), c.expected)
        << static_cast<int>(c.kind) << " " << c.first << "-" << c.second;
  }
}

TEST(SettleRace, HoldsTheBankrollAtTheFloorOrPaysLoansBackFromAboveIt) {
  struct Case {
    double bankroll, borrowed;  // after the returns
    double settledBankroll, settledBorrowed;
  };
  // A bankroll under 250 is lent up to it. Above 250, the part of the loan over the 1000 stake is
  // paid back, as far as the money over 250 goes: 400 with 1500 borrowed has 150 to spare against
  // 500 owed, so 150 goes. Bankroll less borrowed is the same before and after in each case.
  const Case cases[] = {
      {180, 1000, 250, 1070},    // lent 70
      {1300, 1200, 1100, 1000},  // pays back 200
      {400, 1500, 250, 1350},    // pays back 150 of 500
      {250, 1400, 250, 1400},    // exactly the floor: nothing
      {900, 1000, 900, 1000},    // the starting stake is never paid back
      {0, 1000, 250, 1250},
  };
  for (const Case& c : cases) {
    // A new state for each case, since settling changes the bankroll and the loan in place.
    GameState gs = testing::RaceOverState();
    testing::SetPlayer(gs, 1, "ABC", c.bankroll, c.borrowed);
    ComputePayoffs(gs, gs, gs, gs);
    SettleRace(gs);
    EXPECT_DOUBLE_EQ(gs.bankroll[1], c.settledBankroll) << c.bankroll << " / " << c.borrowed;
    EXPECT_DOUBLE_EQ(gs.borrowed[1], c.settledBorrowed) << c.bankroll << " / " << c.borrowed;
    // No tickets were bought, so the returns add nothing and the figures kept from before the
    // adjustment are the ones the case set. The ticket screen needs them to show the bankroll as
    // it stood first.
    EXPECT_DOUBLE_EQ(gs.bankrollBeforeAdjust[1], c.bankroll);
    EXPECT_DOUBLE_EQ(gs.borrowedBeforeAdjust[1], c.borrowed);
  }
}

TEST(SettleRace, AddsEveryWinningTicketOfEveryPlayer) {
  GameState gs = testing::RaceOverState();
  testing::SetPlayer(gs, 2, "DEF", 500, 1000);
  // BuyTicket takes the stake before the second horse: (3, 5, 5) is $5 on 3 over 5, and (5, 5, 3)
  // is $5 on 5 over 3. It also takes the stake off the bankroll, hence the 20 and the 24
  // subtracted below.
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 10);       // 55.00
  testing::BuyTicket(gs, 1, TicketKind::Exacta, 3, 5, 5);  // 52.50
  testing::BuyTicket(gs, 1, TicketKind::Exacta, 5, 5, 3);  // lost
  testing::BuyTicket(gs, 2, TicketKind::Place, 3, 2);      // 3.40
  testing::BuyTicket(gs, 2, TicketKind::Place, 5, 2);      // 6.00
  testing::BuyTicket(gs, 2, TicketKind::Show, 7, 20);      // lost
  ComputePayoffs(gs, gs, gs, gs);
  SettleRace(gs);
  EXPECT_DOUBLE_EQ(gs.amountWon[1], 107.50);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000 - 20 + 107.50);
  EXPECT_DOUBLE_EQ(gs.amountWon[2], 9.40);
  EXPECT_DOUBLE_EQ(gs.bankroll[2], 500 - 24 + 9.40);
  // The settlement goes through the players and must leave the turn with the first, where the
  // ticket screens begin.
  EXPECT_EQ(gs.currentPlayer, 1);
}

TEST_F(CashTicketsTest, TheScreenListsEveryTicketWithWhatItReturned) {
  GameState gs = testing::RaceOverState('Y');
  testing::SetPlayer(gs, 1, "ABC", 1000, 1000);
  // Bought out of order on purpose: the screen groups the tickets as exacta, win, place, show, and
  // keeps the two exactas in the order they were bought.
  testing::BuyTicket(gs, 1, TicketKind::Show, 1, 4);
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 2);
  testing::BuyTicket(gs, 1, TicketKind::Exacta, 3, 10, 5);
  testing::BuyTicket(gs, 1, TicketKind::Place, 8, 5);
  testing::BuyTicket(gs, 1, TicketKind::Exacta, 8, 2.5, 1);
  ComputePayoffs(gs, gs, gs, gs);
  // Shows at the end that the callback ran; without it a screen that never read a key would pass
  // with nothing checked.
  bool checked = false;
  screen.onKeyRead = [&] {
    if (checked) return;
    checked = true;
    auto& s = screen;
    EXPECT_FALSE(s.cursorVisible());
    EXPECT_EQ(s.TextAt(1, 1, 74),
              "CASH YOUR TICKETS...     PLAYER # 1.  ABC     Starting BankRoll $  1000.00");
    EXPECT_EQ(s.RowText(2), std::string(80, ' '));
    EXPECT_EQ(s.TextAt(1, 3, 54), "BET TYPE   TICKET   BET AMOUNT   WON/LOST   AMOUNT WON");
    const std::vector<std::string> lines = {
        "EXACTA     3 & 5    $    10.00    WON        $   105.00",
        "EXACTA     8 & 1    $     2.50        LOST",
        "WIN          3      $     2.00    WON        $    11.00",
        "PLACE        8      $     5.00        LOST",
        "SHOW         1      $     4.00    WON        $     5.20",
    };
    // Tickets start on row 4, and what follows moves with their number: five tickets end on row 8,
    // so the totals are on row 10 and the bankroll on row 12.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = 4 + static_cast<int>(i);
      EXPECT_EQ(s.RowText(row), lines[i] + std::string(80 - lines[i].size(), ' ')) << row;
    }
    EXPECT_EQ(s.RowText(9), std::string(80, ' '));
    EXPECT_EQ(s.TextAt(1, 10, 76),
              "     Amount Wagered $    23.50    Amount Won $   121.20    PROFIT $    97.70");
    EXPECT_EQ(s.TextAt(1, 12, 76),
              "                                                 Current Bankroll $  1097.70");
    EXPECT_EQ(s.RowText(13), std::string(80, ' '));
    EXPECT_EQ(s.RowText(14), std::string(80, ' '));  // no loan, nothing to adjust
    // Each entry is column, row, colour.
    testing::ExpectColours(s, {{1, 1, 11},
                               {60, 1, 11},
                               {1, 3, 10},
                               {1, 4, 14},
                               {22, 4, 14},
                               {35, 4, 12},
                               {50, 4, 12},
                               {39, 5, 14},
                               {1, 10, 10},
                               {60, 12, 12}});
    EXPECT_EQ(s.TextAt(1, 25, 79),
              " <ANY> Next Player   <X> Player Standings / Next Race   <R> Payoffs / Results  ");
    EXPECT_EQ(s.WhereX(), 71);
    EXPECT_EQ(s.WhereY(), 25);
  };
  screen.Keys("X");
  EXPECT_EQ(CashTickets(gs), ACTION_GO_ON);
  EXPECT_TRUE(checked);
  // Indexed by player, then race: 121.20 won less 23.50 wagered.
  EXPECT_DOUBLE_EQ(gs.raceProfit[1][3], 97.70);
}

TEST_F(CashTicketsTest, TheAdjustmentLinesShowWhatTheSettlementDid) {
  struct Case {
    double bankroll, borrowed;
    const char* line;  // row 9, after "Current Bankroll" on row 7
  };
  // The amount borrowed is the whole loan above the 1000 stake, not what is paid back: 1500 shows
  // 500.00 though only 150 goes. A player being lent money gets no such amount, and one whose
  // bankroll stays as it is gets no line.
  const Case cases[] = {
      {180, 1000, "                                    Adjusting Current Bankroll To $   250.00"},
      {1300, 1200, "    Amount Borrowed $   200.00      Adjusting Current Bankroll To $  1100.00"},
      {400, 1500, "    Amount Borrowed $   500.00      Adjusting Current Bankroll To $   250.00"},
      {250, 1400, ""},
      {1300, 1000, ""},
  };
  for (const Case& c : cases) {
    GameState gs = testing::RaceOverState('Y');
    testing::SetPlayer(gs, 1, "ABC", c.bankroll, c.borrowed);
    ComputePayoffs(gs, gs, gs, gs);
    std::string current, adjusting;
    screen.onKeyRead = [&] {
      // With no tickets the totals move up to row 5, the bankroll to row 7 and the adjustment to
      // row 9. The bankroll shown is the one before the adjustment.
      current = screen.TextAt(50, 7, 27);
      adjusting = screen.RowText(9);
    };
    screen.Keys("X");
    CashTickets(gs);
    EXPECT_EQ(current, "Current Bankroll $" + Real(c.bankroll, 9, 2)) << c.bankroll;
    const std::string line = c.line;
    EXPECT_EQ(adjusting, line + std::string(80 - line.size(), ' ')) << c.bankroll;
    // A player without tickets: nothing wagered, won or lost.
    EXPECT_EQ(screen.RowText(4), std::string(80, ' '));
    EXPECT_EQ(screen.TextAt(1, 5, 76),
              "     Amount Wagered $     0.00    Amount Won $     0.00    PROFIT $     0.00");
  }
}

// The player whose screen each key read finds.
std::vector<int> ScreensSeen(testing::ScreenTest& t, GameState& gs, const char* keys, int& action) {
  std::vector<int> seen;
  // Column 35 of the title row is the digit after "PLAYER # ".
  t.screen.onKeyRead = [&] { seen.push_back(t.screen.TextAt(35, 1, 1)[0] - '0'); };
  t.screen.Keys(keys);
  action = CashTickets(gs);
  return seen;
}

TEST_F(CashTicketsTest, EveryPlayerIsShownBeforeXOrRLeave) {
  struct Case {
    const char* keys;
    std::vector<int> seen;
    int action;
  };
  // Until each player has been shown, X and R only turn to the next one, and the key that finally
  // leaves decides the action, so "X R" goes back to the results. In the last case the space on
  // player 3 starts a second round, and the X on player 1 then leaves at once.
  const Case cases[] = {
      {"XXX", {1, 2, 3}, ACTION_GO_ON},
      {"RRR", {1, 2, 3}, ACTION_BACK_TO_RESULTS},
      {"X R", {1, 2, 3}, ACTION_BACK_TO_RESULTS},
      // Once all were shown, any other key goes round them again.
      {"XX  Z X", {1, 2, 3, 1, 2, 3, 1}, ACTION_GO_ON},
  };
  for (const Case& c : cases) {
    GameState gs = testing::RaceOverState('Y');
    testing::SetPlayer(gs, 2, "DEF", 500, 1000);
    testing::SetPlayer(gs, 3, "GHI", 700, 1000);
    ComputePayoffs(gs, gs, gs, gs);
    int action = -1;
    EXPECT_EQ(ScreensSeen(*this, gs, c.keys, action), c.seen) << c.keys;
    EXPECT_EQ(action, c.action) << c.keys;
    // Stays at the number of players even when the screens go round a second time.
    EXPECT_EQ(gs.cashScreensShown, 3);
    EXPECT_EQ(screen.keysLeft(), 0u);
  }
}

TEST_F(CashTicketsTest, BackToTheResultsAndAgainNeverPaysTwice) {
  GameState gs = testing::RaceOverState('Y');
  testing::SetPlayer(gs, 2, "DEF", 500, 1000);
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 10);
  testing::BuyTicket(gs, 2, TicketKind::Win, 3, 100);  // 550.00: pays back nothing, holds no loan
  ComputePayoffs(gs, gs, gs, gs);
  int action = -1;
  EXPECT_EQ(ScreensSeen(*this, gs, "XR", action), (std::vector<int>{1, 2}));
  EXPECT_EQ(action, ACTION_BACK_TO_RESULTS);
  // DEF now has 500 - 100 + 550 = 950; settling again on the second visit would make it 1500.
  const double first = gs.bankroll[1], second = gs.bankroll[2];
  // Back with X: the screen of the player next in turn, settled already.
  EXPECT_EQ(ScreensSeen(*this, gs, "X", action), (std::vector<int>{1}));
  EXPECT_EQ(action, ACTION_GO_ON);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], first);
  EXPECT_DOUBLE_EQ(gs.bankroll[2], second);
  EXPECT_DOUBLE_EQ(gs.amountWon[2], 550);
  EXPECT_DOUBLE_EQ(gs.raceProfit[2][3], 450);
}

TEST_F(CashTicketsTest, AMonochromeScreenIsAllInTheScreensOwnColour) {
  GameState gs = testing::RaceOverState('N');
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 10);
  // Set after the purchase, so the 55.00 won brings 180 to 235, still under the floor, and the
  // adjustment line is drawn and has its colour checked too.
  testing::SetPlayer(gs, 1, "ABC", 180, 1000);
  ComputePayoffs(gs, gs, gs, gs);
  SetTextColor(7);
  int checked = 0;
  screen.onKeyRead = [&] { checked = testing::ExpectAllInTheScreensColour(screen, 1, 25); };
  screen.Keys("X");
  CashTickets(gs);
  // Keeps a blank or barely drawn screen from passing.
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace torvale

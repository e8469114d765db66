// The review screen: what the tickets stake in all, and a ticket taken back
// before the race with its stake returned in full, out of the pools, and
// its kind's limit counted again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/betting_fixture.h"

namespace torvale {
namespace {

using testing::F;
using testing::K;
using testing::Typed;

// Player 1's tickets: a box of 1 and 2 at $5 (A, B), win 4 at $10 (C),
// win 7 at $3 (D), place 4 at $10 (E), show 8 at $20 (F).
GameState WithTickets(VirtualConsole& screen) {
  GameState gs = testing::BettingState();
  const std::vector<std::pair<void (*)(GameState&), std::vector<Typed>>> bets = {
      {EnterExactaBet, {K("B"), F("1"), F("2"), F(""), F("5"), K("Y")}},
      {EnterWinBet, {K("P"), F("4"), F("10"), K("Y")}},
      {EnterWinBet, {K("W"), F("7"), F("3"), K("Y")}},
      {EnterShowBet, {F("8"), F("20"), K("Y")}},
  };
  for (const auto& [dialog, typed] : bets)
    testing::RunDialog(gs, screen, dialog, typed, 1, 1, 1);
  return gs;
}

std::vector<std::string> ListRows(const VirtualConsole& s) {
  std::vector<std::string> rows;
  for (int row = 13; row <= SCREEN_ROWS; ++row) {
    const std::string text = s.TextAt(40, row, 32);
    if (text != std::string(32, ' ')) rows.push_back(text);
  }
  return rows;
}

TEST(ReviewCancel, TheReviewShowsTheTotalStakedAndAKeyForEachTicket) {
  testing::ScreenTest t;
  GameState gs = WithTickets(t.screen);
  std::vector<std::string> rows;
  std::string total, cancelLines;
  t.screen.onKeyRead = [&] {
    rows = ListRows(t.screen);
    total = t.screen.TextAt(5, 14, 24);
    cancelLines = t.screen.TextAt(5, 19, 15) + "|" + t.screen.TextAt(5, 20, 30);
  };
  t.screen.Keys(" ");
  ReviewBets(gs);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "<A> EXACTA     1 & 2    $   5.00",
                      "<B> EXACTA     2 & 1    $   5.00",
                      "<C> WIN          4      $  10.00",
                      "<D> WIN          7      $   3.00",
                      "<E> PLACE        4      $  10.00",
                      "<F> SHOW         8      $  20.00",
                  }));
  EXPECT_EQ(total, "Total Staked $     53.00");
  EXPECT_EQ(cancelLines, "CANCEL A TICKET|<A> To <F>  Stake Back In Full");
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0 - 53);
  // Leaving the review leaves its own lines off the menu panel's rows.
  EXPECT_EQ(t.screen.TextAt(1, 14, 34), std::string(34, ' '));
  EXPECT_EQ(t.screen.TextAt(1, 19, 34), std::string(34, ' '));
}

// With no ticket there is nothing to cancel: the wager options stay as
// the menu drew them, and the total is nought.
TEST(ReviewCancel, WithNoTicketTheOptionsStay) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  std::string options, total;
  t.screen.onKeyRead = [&] {
    if (t.screen.TextAt(5, 13, 16) != "REVIEW YOUR BETS") return;
    options = t.screen.TextAt(5, 19, 13);
    total = t.screen.TextAt(5, 14, 24);
  };
  t.screen.Keys("R *");
  RunBettingStage(gs);
  EXPECT_EQ(options, "WAGER OPTIONS");
  EXPECT_EQ(total, "Total Staked $      0.00");
}

struct CancelCase {
  const char* name;
  std::string keys;  // in the review, then a key to leave
  double stakeBack;
  int exactasLeft, winLeft, placeLeft, showLeft;
  std::vector<std::string> rowsAfter;  // the list as it stands at the last key
};

TEST(ReviewCancel, ACancelledTicketGivesItsStakeBackOutOfThePoolsAndFreesItsSlot) {
  const CancelCase cases[] = {
      {"N keeps the ticket",
       "CN ",
       0,
       5,
       0,
       1,
       1,
       {"<A> EXACTA     1 & 2    $   5.00", "<B> EXACTA     2 & 1    $   5.00",
        "<C> WIN          4      $  10.00", "<D> WIN          7      $   3.00",
        "<E> PLACE        4      $  10.00", "<F> SHOW         8      $  20.00"}},
      {"the first win ticket: the second moves up",
       "CY ",
       10,
       5,
       1,
       1,
       1,
       {"<A> EXACTA     1 & 2    $   5.00", "<B> EXACTA     2 & 1    $   5.00",
        "<C> WIN          7      $   3.00", "<D> PLACE        4      $  10.00",
        "<E> SHOW         8      $  20.00"}},
      {"an exacta of the box, then the show ticket",
       "AyEY\x1b",
       25,
       6,
       0,
       1,
       2,
       {"<A> EXACTA     2 & 1    $   5.00", "<B> WIN          4      $  10.00",
        "<C> WIN          7      $   3.00", "<D> PLACE        4      $  10.00"}},
      {"every ticket", "AYAYAYAYAYAY ", 53, 7, 2, 2, 2, {}},
      {"a letter past the list leaves", "G", 0, 5, 0, 1, 1, {}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = WithTickets(t.screen);
    const GameState before = gs;
    std::vector<std::string> rows;
    t.screen.onKeyRead = [&] { rows = ListRows(t.screen); };
    t.screen.Keys(c.keys);
    ReviewBets(gs);
    EXPECT_EQ(t.screen.keysLeft(), 0u);
    if (!c.rowsAfter.empty()) {
      EXPECT_EQ(rows, c.rowsAfter);
    }
    EXPECT_DOUBLE_EQ(gs.bankroll[1], before.bankroll[1] + c.stakeBack);
    EXPECT_EQ(gs.exactaBetsLeft[1], c.exactasLeft);
    EXPECT_EQ(gs.exactaNextSlot[1], 8 - c.exactasLeft);
    EXPECT_EQ(gs.winBetsLeft[1], c.winLeft);
    EXPECT_EQ(gs.placeBetsLeft[1], c.placeLeft);
    EXPECT_EQ(gs.showBetsLeft[1], c.showLeft);
    // The pools lose just what the cancelled tickets put in.
    double poolsBack = 0;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      poolsBack += before.winPool[h] - gs.winPool[h];
      poolsBack += before.placePool[h] - gs.placePool[h];
      poolsBack += before.showPool[h] - gs.showPool[h];
      for (int j = 1; j <= FIELD_SIZE; ++j)
        if (j != h)
          poolsBack += before.exactaPool[ExactaIndex(h, j)] - gs.exactaPool[ExactaIndex(h, j)];
    }
    EXPECT_DOUBLE_EQ(poolsBack, c.stakeBack);
  }
}

// Slots freed by a cancel are sold again: a wheel with one ticket taken
// back leaves room for one single, which takes the freed slot.
TEST(ReviewCancel, TheLimitsCountAgainAfterACancel) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  testing::RunDialog(gs, t.screen, EnterExactaBet, {K("W"), F("1"), F("W"), F("5"), K("Y")}, 1, 1,
                     1);
  ASSERT_EQ(gs.exactaBetsLeft[1], 0);
  t.screen.Keys("CY ");  // 1 & 4
  ReviewBets(gs);
  EXPECT_EQ(gs.exactaBetsLeft[1], 1);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0 - 30);
  testing::RunDialog(gs, t.screen, EnterExactaBet, {K("S"), F("6"), F("5"), F("8"), K("Y")}, 1, 1,
                     1);
  EXPECT_EQ(gs.exactaBetsLeft[1], 0);
  EXPECT_EQ(gs.exactaTicketFirst[7][1], 6);
  EXPECT_EQ(gs.exactaTicketSecond[7][1], 5);
  EXPECT_EQ(gs.exactaTicketSecond[3][1], 5);  // the wheel's 1 & 5 moved up
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0 - 38);

  // Two win tickets, one taken back: a third may be bought.
  for (const char* horse : {"2", "3"})
    testing::RunDialog(gs, t.screen, EnterWinBet, {K("W"), F(horse), F("2"), K("Y")}, 1, 1, 1);
  EXPECT_EQ(gs.winBetsLeft[1], 0);
  t.screen.Keys("HY ");  // win 2
  ReviewBets(gs);
  testing::RunDialog(gs, t.screen, EnterWinBet, {K("W"), F("5"), F("2"), K("Y")}, 1, 1, 1);
  EXPECT_EQ(gs.winTicketHorse[2][1], 3);
  EXPECT_EQ(gs.winTicketHorse[1][1], 5);
  EXPECT_EQ(gs.winBetsLeft[1], 0);
}

}  // namespace
}  // namespace torvale

// The exacta dialog: single, box of two or three, wheel on top or under;
// the checks in their order, the slots, the counters and the pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/betting_fixture.h"

namespace torvale {
namespace {

using testing::ERROR_TEXT;
using testing::ExpectOneMessage;
using testing::F;
using testing::K;
using testing::MONEY_TEXT;
using testing::MONEY_TEXT_38;
using testing::Shown;
using testing::Typed;
using Pair = std::pair<int, int>;

const std::string NOT_ENOUGH = "You Do Not Have Enough Exacta Bets";

// Lists all seven slots of player p in slot order, with {0, 0} for an empty one, so a comparison
// also catches a ticket in the wrong slot or one too many. Both table indexes count from 1, the
// slot first and the player second.
std::vector<Pair> Tickets(const GameState& gs, int p) {
  std::vector<Pair> pairs;
  for (int k = 1; k <= EXACTA_SLOTS; ++k)
    pairs.emplace_back(gs.exactaTicketFirst[k][p], gs.exactaTicketSecond[k][p]);
  return pairs;
}

// The stake is the price of one ticket, not of the whole bet. The defaults of the last two fields
// mean no purchase, so a refused or cancelled case ends after its message.
struct ExactaCase {
  const char* name;
  double bankroll;
  std::vector<Typed> typed;     // the form key on; "E" of the menu is not typed
  std::string message;          // at (37, 24) during the one wait; empty: none
  std::vector<Pair> tickets{};  // bought, in slot order
  int stake = 0;
};

// A field that is refused shows no message and asks again, so those scripts end with Escape to
// leave the dialog. Stakes of $5 and $1000 are accepted, $4 and $1001 are not. The $4 boxes with
// too little money also end without a message, which shows that the stake is checked before the
// money.
TEST(ExactaBet, FormsChecksAndWhatAnAcceptedBetBuys) {
  // A bet may go up to a dollar beyond the bankroll. A single at $5 with $4.00 is sold and leaves
  // -1.00, and a wheel costing 35 with $34.50 leaves -0.50. A single at $21 with $19.99 is 1.01
  // short and the wheel with $33.90 is 1.10 short, so both are refused after the confirmation. A
  // wheel leaves out its own horse, so horse 4 on top gives seven pairs and no {4, 4}.
  const ExactaCase cases[] = {
      {"box of two, H3 empty",
       1000,
       {K("B"), F("2"), F("5"), F(""), F("5"), K("Y")},
       "",
       {{2, 5}, {5, 2}},
       5},
      {"box of three",
       1000,
       {K("B"), F("1"), F("2"), F("3"), F("5"), K("Y")},
       "",
       {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 3}, {3, 1}},
       5},
      {"box with H1 = H2", 1000, {K("B"), F("4"), F("4"), K("\x1b")}, ""},
      {"box with H1 = H3", 1000, {K("B"), F("4"), F("2"), F("4"), K("\x1b")}, ""},
      {"box with H3 = 9", 1000, {K("B"), F("4"), F("2"), F("9"), K("\x1b")}, ""},
      {"box with a letter for H1", 1000, {K("B"), F("x"), K("\x1b")}, ""},
      {"box at $4", 1000, {K("B"), F("4"), F("2"), F(""), F("4"), K("\x1b")}, ""},
      {"box at $4 beyond the money first",
       6.99,
       {K("B"), F("4"), F("2"), F(""), F("4"), K("\x1b")},
       ""},
      {"box of three at $4 beyond the money first",
       22.99,
       {K("B"), F("4"), F("2"), F("1"), F("4"), K("\x1b")},
       ""},
      {"box at $1001", 1000, {K("B"), F("4"), F("2"), F(""), F("1001"), K("\x1b")}, ""},
      {"box cancelled", 1000, {K("B"), F("4"), F("2"), F(""), F("5"), K("N")}, ""},
      {"wheel on top of 1",
       1000,
       {K("W"), F("1"), F("W"), F("5"), K("Y")},
       "",
       {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}},
       5},
      {"wheel under 8, lower-case p",
       1000,
       {K("w"), F("8"), F("p"), F("6"), K("y")},
       "",
       {{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}},
       6},
      {"wheel of 4 on top",
       1000,
       {K("W"), F("4"), F("W"), F("10"), K("Y")},
       "",
       {{4, 1}, {4, 2}, {4, 3}, {4, 5}, {4, 6}, {4, 7}, {4, 8}},
       10},
      {"wheel at $5 with $34.50",
       34.50,
       {K("W"), F("3"), F("W"), F("5"), K("Y")},
       "",
       {{3, 1}, {3, 2}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}},
       5},
      {"wheel at $5 with $33.90", 33.90, {K("W"), F("3"), F("W"), F("5"), K("Y")}, MONEY_TEXT},
      {"wheel with no way", 1000, {K("W"), F("3"), F(""), K("\x1b")}, ""},
      {"wheel with X for a way", 1000, {K("W"), F("3"), F("X"), K("\x1b")}, ""},
      {"wheel with horse 0", 1000, {K("W"), F("0"), K("\x1b")}, ""},
      {"wheel with horse 9", 1000, {K("W"), F("9"), K("\x1b")}, ""},
      {"wheel at $4", 1000, {K("W"), F("2"), F("P"), F("4"), K("\x1b")}, ""},
      {"single", 1000, {K("S"), F("3"), F("6"), F("20"), K("Y")}, "", {{3, 6}}, 20},
      {"single at $5x", 1000, {K("s"), F("6"), F("3"), F("5x"), K("\x1b")}, ""},
      {"single of one horse twice", 1000, {K("S"), F("3"), F("3"), K("\x1b")}, ""},
      {"single with horse 9 before the money", 1, {K("S"), F("9"), K("\x1b")}, ""},
      {"single beyond the money", 19.99, {K("S"), F("1"), F("3"), F("21"), K("Y")}, MONEY_TEXT},
      {"single at $5 with $4.00 leaves -$1.00",
       4.00,
       {K("S"), F("1"), F("3"), F("5"), K("Y")},
       "",
       {{1, 3}},
       5},
      {"single at $4", 1000, {K("S"), F("1"), F("3"), F("4"), K("\x1b")}, ""},
      {"single at $1000", 1000, {K("S"), F("1"), F("3"), F("1000"), K("Y")}, "", {{1, 3}}, 1000},
      {"a key that is no form", 1000, {K("X")}, ""},
  };
  for (const ExactaCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    gs.bankroll[1] = c.bankroll;
    // A full copy taken after the bankroll is set, so the pool checks below measure what the
    // dialog changed and don't depend on the figures of the fixture.
    const GameState before = gs;
    const std::vector<Shown> shown =
        testing::RunDialog(gs, t.screen, EnterExactaBet, c.typed, 37, 24, 38);

    std::vector<Pair> want = c.tickets;
    const double stake = c.stake;
    // The expected list is filled up with empty slots to the length Tickets returns. A refused bet
    // thus expects seven empty slots.
    want.resize(EXACTA_SLOTS, Pair{0, 0});
    EXPECT_EQ(Tickets(gs, 1), want);
    // Horses are numbered from 1, so a first horse of 0 marks an empty slot.
    const int bought = static_cast<int>(
        std::count_if(want.begin(), want.end(), [](Pair p) { return p.first > 0; }));
    // The stake is stored in full on each ticket and is not divided among them. A box of two at $5
    // holds 5 in slots 1 and 2 and 0 in the rest.
    for (int k = 1; k <= EXACTA_SLOTS; ++k)
      EXPECT_EQ(gs.exactaTicketAmount[k][1], k <= bought ? stake : 0) << k;
    EXPECT_DOUBLE_EQ(gs.bankroll[1], c.bankroll - stake * bought);
    EXPECT_EQ(gs.exactaBetsLeft[1], 7 - bought);
    // A wheel writes its slots directly and leaves the next slot alone.
    const bool wheel = bought == 7;
    EXPECT_EQ(gs.exactaNextSlot[1], wheel ? 1 : 1 + bought);
    // Walks through all ordered pairs of different horses. The order matters, since 2-5 and 5-2
    // are separate bets with separate pool entries, and pairs outside the bet must keep their old
    // amount.
    for (int i = 1; i <= FIELD_SIZE; ++i) {
      for (int j = 1; j <= FIELD_SIZE; ++j) {
        if (i == j) continue;
        const bool inBet = std::find(want.begin(), want.end(), Pair{i, j}) != want.end();
        EXPECT_DOUBLE_EQ(gs.exactaPool[ExactaIndex(i, j)],
                         before.exactaPool[ExactaIndex(i, j)] + (inBet ? stake : 0))
            << i << "-" << j;
      }
    }
    // Three quarters of the money bet goes into the net pool. A wheel at $10 adds 7 x 10 x 0.75 =
    // 52.50, while the pool entries of its pairs grow by the full 10.
    EXPECT_DOUBLE_EQ(gs.exactaPoolNet, before.exactaPoolNet + stake * bought * 0.75);
    // An exacta bet must leave the win pool alone.
    EXPECT_EQ(gs.winPool, before.winPool);
    EXPECT_EQ(gs.winPoolNet, before.winPoolNet);

    if (c.message.empty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      ExpectOneMessage(shown, c.message == MONEY_TEXT ? MONEY_TEXT_38 : c.message);
      EXPECT_EQ(gs.screen.betErrorKind, c.message == MONEY_TEXT ? 'M' : 'E');
    }
  }
}

// Each entry starts at 10 and gains the $5 stake, which makes 15. The two tickets cost 10, so the
// net pool gains 7.50 and the bankroll drops to 990. The message position passed here doesn't
// matter, because an accepted bet has no wait to record.
TEST(ExactaBet, TheBoxPoolsOfTheWorkedExample) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  testing::RunDialog(gs, t.screen, EnterExactaBet, {K("B"), F("2"), F("5"), F(""), F("5"), K("Y")},
                     1, 1, 1);
  EXPECT_DOUBLE_EQ(gs.exactaPool[ExactaIndex(2, 5)], 15);
  EXPECT_DOUBLE_EQ(gs.exactaPool[ExactaIndex(5, 2)], 15);
  EXPECT_DOUBLE_EQ(gs.exactaPoolNet, 7.50);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 990);
}

TEST(ExactaBet, TicketsLeftDecideWhatCanBeSold) {
  struct Case {
    const char* name;
    int singlesFirst;
    std::vector<Typed> typed;
    int column, row;  // of the refusal; 0: accepted
  };
  // Seven tickets are available for a race. After one single, six remain and a box of three just
  // fits; after two, five are too few. The boxes are refused on row 24 once the bet is confirmed.
  // The wheel can only be sold while all seven remain, so it is refused on row 22 right after its
  // form key, before a horse is asked for.
  const Case cases[] = {
      {"a box of three after one single",
       1,
       {K("B"), F("1"), F("2"), F("3"), F("5"), K("Y")},
       0,
       0},
      {"a box of three after two singles",
       2,
       {K("B"), F("1"), F("2"), F("3"), F("5"), K("Y")},
       38,
       24},
      {"a box of two with one ticket left",
       6,
       {K("B"), F("1"), F("2"), F(""), F("5"), K("Y")},
       38,
       24},
      {"a box of two with two left", 5, {K("B"), F("1"), F("2"), F(""), F("5"), K("Y")}, 0, 0},
      {"a wheel after one single", 1, {K("W")}, 38, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    // The singles are bought through the dialog itself, so the counter and the next slot move on
    // as they do in play. Buying the same pair again is allowed and takes another ticket.
    for (int i = 0; i < c.singlesFirst; ++i)
      testing::RunDialog(gs, t.screen, EnterExactaBet, {K("S"), F("7"), F("8"), F("5"), K("Y")}, 1,
                         1, 1);
    // Taken after the singles are paid for, so a refusal is compared with the state just before
    // it.
    const double bankroll = gs.bankroll[1];
    const int left = gs.exactaBetsLeft[1];
    const std::vector<Shown> shown =
        testing::RunDialog(gs, t.screen, EnterExactaBet, c.typed, c.column > 0 ? c.column : 1,
                           c.row > 0 ? c.row : 1, static_cast<int>(NOT_ENOUGH.size()));
    if (c.column == 0) {
      EXPECT_TRUE(shown.empty());
      EXPECT_LT(gs.exactaBetsLeft[1], left);
    } else {
      ExpectOneMessage(shown, NOT_ENOUGH);
      EXPECT_EQ(gs.exactaBetsLeft[1], left);
      EXPECT_EQ(gs.bankroll[1], bankroll);  // and no error message after it
    }
  }
}

// Nothing is typed here. If the dialog asked for a key, the ScriptExhausted it raises would leave
// the test body and fail the test.
TEST(ExactaBet, NoTicketsLeftAtAllEndsTheDialogAtOnce) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  gs.exactaBetsLeft[1] = 0;
  std::pair<int, int> cursor;
  // The message stands only during the wait, so the position of the cursor is noted from the delay
  // hook.
  t.screen.onDelay = [&](int) { cursor = {t.screen.WhereX(), t.screen.WhereY()}; };
  DrawBetBox(gs);
  EnterExactaBet(gs);  // reads no key
  EXPECT_EQ(t.screen.TextAt(38, 22, 34), NOT_ENOUGH);
  EXPECT_EQ(t.screen.TextAt(49, 16, 13), "BETS LEFT = 0");
  EXPECT_EQ(cursor, (std::pair{43, 23}));
  EXPECT_EQ(t.screen.delays(), std::vector<int>{2000});
}

// The scripts stop before the answer to the confirmation. The dialog is then interrupted with its
// screen complete, and titles, fields and prompt can be checked together.
TEST(ExactaBet, TheDialogsScreens) {
  struct Case {
    const char* name;
    std::vector<Typed> typed;  // up to the confirmation
    int fieldsColumn;
    std::string fields;
  };
  const Case cases[] = {
      {"box",
       {K("b"), F("1"), F("2"), F("3"), F("25")},
       37,
       "H1 [1] H2 [2] H3 [3]  Amount $ [25  ]"},
      {"wheel", {K("W"), F("4"), F("p"), F("25")}, 37, "H1 [4] <W or P> [P]  Amount $ [25  ]"},
      {"single", {K("S"), F("4"), F("5"), F("25")}, 38, "1ST [4]  2ND [5]  Amount $ [25  ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    std::vector<std::pair<int, int>> cursors;
    // Notes the cursor at every read. The first entry must be the slot of the form key and the
    // last one the slot of the confirmation.
    t.screen.onKeyRead = [&] { cursors.emplace_back(t.screen.WhereX(), t.screen.WhereY()); };
    testing::Type(t.screen, c.typed);
    DrawBetBox(gs);
    EXPECT_THROW(EnterExactaBet(gs), ScriptExhausted);
    auto& s = t.screen;
    EXPECT_EQ(s.TextAt(48, 14, 15), "EXACTA WAGERING");
    EXPECT_EQ(s.ColourAt(48, 14), 12);
    EXPECT_EQ(s.TextAt(49, 16, 13), "BETS LEFT = 7");
    EXPECT_EQ(s.ColourAt(49, 16), 11);
    EXPECT_EQ(s.TextAt(40, 18, 30), "<S> SINGLE  <B> BOX  <W> WHEEL");
    EXPECT_EQ(s.ColourAt(40, 18), 10);
    // The form key is echoed in upper case even when typed in lower case, as in the box case. The
    // bracket at column 54 puts the key itself at column 55.
    EXPECT_EQ(s.TextAt(54, 20, 3), "[" + std::string(1, UpperCase(c.typed[0].text[0])) + "]");
    EXPECT_EQ(s.ColourAt(54, 20), 10);
    // The fields keep what was typed once they are left, with the amount padded to four places and
    // a lower-case p shown as P.
    EXPECT_EQ(s.TextAt(c.fieldsColumn, 22, static_cast<int>(c.fields.size())), c.fields);
    EXPECT_EQ(s.ColourAt(c.fieldsColumn, 22), 14);
    // The opening bracket of the answer is the 18th character of this text, so the slot after it
    // is column 45 + 18 = 63, where the last cursor position is expected.
    EXPECT_EQ(s.TextAt(45, 24, 20), "CONFIRM [Y/N] ?  [ ]");
    EXPECT_EQ(s.ColourAt(45, 24), 11);
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.front(), (std::pair{55, 20}));  // the form key
    EXPECT_EQ(cursors.back(), (std::pair{63, 24}));   // the confirmation
  }
}

}  // namespace
}  // namespace torvale

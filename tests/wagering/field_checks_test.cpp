// Every field of every bet dialog is checked as it is typed: a text it
// does not take is answered at once by a line saying what is allowed, the
// field is asked again and the rest of the dialog stays. Escape leaves any
// field with nothing bought; Backspace on an empty field goes back.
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

const std::string ESC = "\x1b";
const std::string BACK = "\b";

using Dialog = void (*)(GameState&);

// The dialog's fields row as it stands when the refused field is asked
// again, and the line on row 23.
struct RefusalCase {
  const char* name;
  Dialog dialog;
  std::vector<Typed> typed;  // up to and with the refused text
  std::string line;          // on row 23 from column 37, in 12
  int fieldsColumn;
  std::string fields;  // row 22 while the field is asked again
  int cursorColumn;    // of the field asked again
};

const std::string HORSES = "Horses 1 To 8";
const std::string STRAIGHT_STAKE = "Whole Dollars, $2 To $1000";
const std::string EXACTA_STAKE = "Whole Dollars, $5 To $1000";

TEST(FieldChecks, EveryFieldRefusesWhatItDoesNotTakeWithTheLineOfWhatIsAllowed) {
  const std::string WIN_ROW = "HORSE # [ ]  Amount $ [    ]";
  const RefusalCase cases[] = {
      // win, place and show: the horse, then the stake
      {"win horse 9", EnterWinBet, {K("W"), F("9")}, HORSES, 41, WIN_ROW, 50},
      {"win horse 0", EnterWinBet, {K("W"), F("0")}, HORSES, 41, WIN_ROW, 50},
      {"win horse a letter", EnterWinBet, {K("W"), F("a")}, HORSES, 41, WIN_ROW, 50},
      {"win no horse", EnterWinBet, {K("W"), F("")}, HORSES, 41, WIN_ROW, 50},
      {"win & place horse -", EnterWinBet, {K("P"), F("-")}, HORSES, 41, WIN_ROW, 50},
      {"place horse 9", EnterPlaceBet, {K("P"), F("9")}, HORSES, 41, WIN_ROW, 50},
      {"show horse 9", EnterShowBet, {F("9")}, HORSES, 41, WIN_ROW, 50},
      {"win $1",
       EnterWinBet,
       {K("W"), F("3"), F("1")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win $0",
       EnterWinBet,
       {K("W"), F("3"), F("0")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win $1001",
       EnterWinBet,
       {K("W"), F("3"), F("1001")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win $9999",
       EnterWinBet,
       {K("W"), F("3"), F("9999")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win 2.5, cents",
       EnterWinBet,
       {K("W"), F("3"), F("2.5")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win 5x, a letter",
       EnterWinBet,
       {K("W"), F("3"), F("5x")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win ten",
       EnterWinBet,
       {K("W"), F("3"), F("ten")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win -50",
       EnterWinBet,
       {K("W"), F("3"), F("-50")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"win no amount",
       EnterWinBet,
       {K("W"), F("3"), F("")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [3]  Amount $ [    ]",
       64},
      {"place & show $1",
       EnterPlaceBet,
       {K("S"), F("5"), F("1")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [5]  Amount $ [    ]",
       64},
      {"show $1",
       EnterShowBet,
       {F("7"), F("1")},
       STRAIGHT_STAKE,
       41,
       "HORSE # [7]  Amount $ [    ]",
       64},
      // exacta single: first, second, stake
      {"single 1st 9",
       EnterExactaBet,
       {K("S"), F("9")},
       HORSES,
       38,
       "1ST [ ]  2ND [ ]  Amount $ [    ]",
       43},
      {"single 2nd 0",
       EnterExactaBet,
       {K("S"), F("4"), F("0")},
       HORSES,
       38,
       "1ST [4]  2ND [ ]  Amount $ [    ]",
       52},
      {"single 4 & 4",
       EnterExactaBet,
       {K("S"), F("4"), F("4")},
       "Two Different Horses",
       38,
       "1ST [4]  2ND [ ]  Amount $ [    ]",
       52},
      {"single $4",
       EnterExactaBet,
       {K("S"), F("4"), F("5"), F("4")},
       EXACTA_STAKE,
       38,
       "1ST [4]  2ND [5]  Amount $ [    ]",
       66},
      {"single $5.5",
       EnterExactaBet,
       {K("S"), F("4"), F("5"), F("5.5")},
       EXACTA_STAKE,
       38,
       "1ST [4]  2ND [5]  Amount $ [    ]",
       66},
      // exacta box: H1, H2, H3 (may be empty), stake
      {"box H1 x",
       EnterExactaBet,
       {K("B"), F("x")},
       HORSES,
       37,
       "H1 [ ] H2 [ ] H3 [ ]  Amount $ [    ]",
       41},
      {"box H1 empty",
       EnterExactaBet,
       {K("B"), F("")},
       HORSES,
       37,
       "H1 [ ] H2 [ ] H3 [ ]  Amount $ [    ]",
       41},
      {"box H2 = H1",
       EnterExactaBet,
       {K("B"), F("2"), F("2")},
       "Two Different Horses",
       37,
       "H1 [2] H2 [ ] H3 [ ]  Amount $ [    ]",
       48},
      {"box H2 empty",
       EnterExactaBet,
       {K("B"), F("2"), F("")},
       HORSES,
       37,
       "H1 [2] H2 [ ] H3 [ ]  Amount $ [    ]",
       48},
      {"box H3 9",
       EnterExactaBet,
       {K("B"), F("2"), F("5"), F("9")},
       "Horses 1 To 8, Or None",
       37,
       "H1 [2] H2 [5] H3 [ ]  Amount $ [    ]",
       55},
      {"box H3 = H1",
       EnterExactaBet,
       {K("B"), F("2"), F("5"), F("2")},
       "Three Different Horses",
       37,
       "H1 [2] H2 [5] H3 [ ]  Amount $ [    ]",
       55},
      {"box H3 = H2",
       EnterExactaBet,
       {K("B"), F("2"), F("5"), F("5")},
       "Three Different Horses",
       37,
       "H1 [2] H2 [5] H3 [ ]  Amount $ [    ]",
       55},
      {"box $4",
       EnterExactaBet,
       {K("B"), F("2"), F("5"), F(""), F("4")},
       EXACTA_STAKE,
       37,
       "H1 [2] H2 [5] H3 [ ]  Amount $ [    ]",
       69},
      {"box $1001",
       EnterExactaBet,
       {K("B"), F("2"), F("5"), F("3"), F("1001")},
       EXACTA_STAKE,
       37,
       "H1 [2] H2 [5] H3 [3]  Amount $ [    ]",
       69},
      // exacta wheel: H1, the way, stake
      {"wheel H1 9",
       EnterExactaBet,
       {K("W"), F("9")},
       HORSES,
       37,
       "H1 [ ] <W or P> [ ]  Amount $ [    ]",
       41},
      {"wheel way X",
       EnterExactaBet,
       {K("W"), F("3"), F("X")},
       "W: H1 On Top, P: H1 Under",
       37,
       "H1 [3] <W or P> [ ]  Amount $ [    ]",
       54},
      {"wheel no way",
       EnterExactaBet,
       {K("W"), F("3"), F("")},
       "W: H1 On Top, P: H1 Under",
       37,
       "H1 [3] <W or P> [ ]  Amount $ [    ]",
       54},
      {"wheel $4",
       EnterExactaBet,
       {K("W"), F("3"), F("p"), F("4")},
       EXACTA_STAKE,
       37,
       "H1 [3] <W or P> [P]  Amount $ [    ]",
       68},
      {"wheel letters",
       EnterExactaBet,
       {K("W"), F("3"), F("W"), F("five")},
       EXACTA_STAKE,
       37,
       "H1 [3] <W or P> [W]  Amount $ [    ]",
       68},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    testing::Type(t.screen, c.typed);
    DrawBetBox(gs);
    EXPECT_THROW(c.dialog(gs), ScriptExhausted);  // the field is asked again
    auto& s = t.screen;
    std::string line = c.line;
    line.resize(37, ' ');
    EXPECT_EQ(s.TextAt(37, 23, 37), line);
    EXPECT_EQ(s.ColourAt(37, 23), 12);
    EXPECT_EQ(s.TextAt(c.fieldsColumn, 22, static_cast<int>(c.fields.size())), c.fields);
    EXPECT_EQ(s.WhereX(), c.cursorColumn);
    EXPECT_EQ(s.WhereY(), 22);
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(s.TextAt(45, 24, 7), std::string(7, ' '));  // no confirmation asked
    EXPECT_TRUE(s.delays().empty());                      // at once, no two-second message
    EXPECT_EQ(gs.bankroll[1], 1000.0);
  }
}

// After a refusal the player types the field again and the bet goes on
// with what he typed before: the line goes, the cost shows the bet bought.
TEST(FieldChecks, ARefusedFieldTypedAgainBuysTheBetWithTheOtherFieldsKept) {
  struct Case {
    const char* name;
    Dialog dialog;
    std::vector<Typed> typed;
    double cost;
  };
  const Case cases[] = {
      {"win: horse 9, then 4, $2.5, then $10",
       EnterWinBet,
       {K("W"), F("9"), F("4"), F("2.5"), F("10"), K("Y")},
       10},
      {"show: $1, then $3", EnterShowBet, {F("8"), F("1"), F("3"), K("Y")}, 3},
      {"single 4 & 4, then 4 & 6",
       EnterExactaBet,
       {K("S"), F("4"), F("4"), F("6"), F("5"), K("Y")},
       5},
      {"box: H3 = H1, then none",
       EnterExactaBet,
       {K("B"), F("1"), F("2"), F("1"), F(""), F("5"), K("Y")},
       10},
      {"wheel: way Q, then w",
       EnterExactaBet,
       {K("W"), F("1"), F("Q"), F("w"), F("5"), K("Y")},
       35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    std::string refusalAtConfirm;
    t.screen.onKeyRead = [&] {
      if (t.screen.WhereX() == 63 && t.screen.WhereY() == 24)
        refusalAtConfirm = t.screen.TextAt(37, 23, 8);
    };
    const auto shown = testing::RunDialog(gs, t.screen, c.dialog, c.typed, 37, 24, 38);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(refusalAtConfirm, "        ");  // the cost line alone: "Cost $" is at 45
    EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0 - c.cost);
  }
}

// Escape at any field of any dialog: nothing bought, nothing counted,
// no message; the menu comes back.
TEST(FieldChecks, EscapeAtAnyFieldLeavesWithNothingBought) {
  struct Case {
    const char* name;
    Dialog dialog;
    std::vector<Typed> typed;
  };
  const Case cases[] = {
      {"win, at the horse", EnterWinBet, {K("W"), K(ESC)}},
      {"win, at the stake", EnterWinBet, {K("W"), F("3"), K(ESC)}},
      {"win, in the middle of the stake", EnterWinBet, {K("W"), F("3"), K("25" + ESC)}},
      {"win & place, after a refusal", EnterWinBet, {K("P"), F("9"), K(ESC)}},
      {"place, at the stake", EnterPlaceBet, {K("S"), F("3"), K(ESC)}},
      {"show, at the horse", EnterShowBet, {K(ESC)}},
      {"show, at the stake", EnterShowBet, {F("3"), K(ESC)}},
      {"show, at the confirmation", EnterShowBet, {F("3"), F("5"), K(ESC)}},
      {"exacta, at the form key", EnterExactaBet, {K(ESC)}},
      {"single, at 2nd", EnterExactaBet, {K("S"), F("1"), K(ESC)}},
      {"single, at the stake", EnterExactaBet, {K("S"), F("1"), F("2"), K(ESC)}},
      {"box, at H3", EnterExactaBet, {K("B"), F("1"), F("2"), K(ESC)}},
      {"box, at the stake", EnterExactaBet, {K("B"), F("1"), F("2"), F("3"), K(ESC)}},
      {"wheel, at the way", EnterExactaBet, {K("W"), F("1"), K(ESC)}},
      {"wheel, at the stake", EnterExactaBet, {K("W"), F("1"), F("W"), K(ESC)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    const GameState before = gs;
    const auto shown = testing::RunDialog(gs, t.screen, c.dialog, c.typed, 37, 24, 38);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(gs.bankroll[1], 1000.0);
    EXPECT_EQ(gs.winBetsLeft[1], 2);
    EXPECT_EQ(gs.placeBetsLeft[1], 2);
    EXPECT_EQ(gs.showBetsLeft[1], 2);
    EXPECT_EQ(gs.exactaBetsLeft[1], 7);
    EXPECT_EQ(gs.winPool, before.winPool);
    EXPECT_EQ(gs.exactaPool, before.exactaPool);
    EXPECT_EQ(gs.screen.betErrorKind, ' ');
  }
}

// Backspace on an empty field goes to the field before, its text kept to
// be erased or typed on; from the first field back to the kind of bet.
TEST(FieldChecks, BackspaceOnAnEmptyFieldGoesBackToTheFieldBefore) {
  struct Case {
    const char* name;
    Dialog dialog;
    std::vector<Typed> typed;
    int horse;  // the win ticket's horse, or the exacta's first
    int second;
    double cost;
  };
  const Case cases[] = {
      // the stake empty: back to the horse, 3 erased, 5 typed
      {"win: stake back to horse",
       EnterWinBet,
       {K("W"), F("3"), K(BACK + BACK + "5\r"), F("10"), K("Y")},
       5,
       0,
       10},
      // the horse kept as it was: Enter takes it again
      {"win: back and Enter again",
       EnterWinBet,
       {K("W"), F("3"), K(BACK), F(""), F("10"), K("Y")},
       3,
       0,
       10},
      // back from the horse to the kind: P for win & place now
      {"win: horse back to the kind",
       EnterWinBet,
       {K("W"), K(BACK), K("P"), F("2"), F("10"), K("Y")},
       2,
       0,
       20},
      // the show dialog has nothing before its horse: the horse again
      {"show: nothing before the horse", EnterShowBet, {K(BACK), F("6"), F("4"), K("Y")}, 0, 0, 4},
      {"single: stake back to 2nd, 2 made 7",
       EnterExactaBet,
       {K("S"), F("1"), F("2"), K(BACK + BACK + "7\r"), F("5"), K("Y")},
       1,
       7,
       5},
      {"single: back to the form, then a box",
       EnterExactaBet,
       {K("S"), K(BACK), K("B"), F("1"), F("2"), F(""), F("5"), K("Y")},
       1,
       2,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    testing::RunDialog(gs, t.screen, c.dialog, c.typed, 37, 24, 38);
    EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0 - c.cost);
    if (c.dialog == EnterWinBet) {
      EXPECT_EQ(gs.winTicketHorse[2][1], c.horse);
    }
    if (c.dialog == EnterShowBet) {
      EXPECT_EQ(gs.showTicketHorse[2][1], 6);
    }
    if (c.dialog == EnterExactaBet) {
      EXPECT_EQ(gs.exactaTicketFirst[1][1], c.horse);
      EXPECT_EQ(gs.exactaTicketSecond[1][1], c.second);
    }
  }
}

TEST(FieldChecks, TheBottomLineSaysWhatEscapeAndBackspaceDo) {
  for (const char monitor : {'Y', 'N'}) {
    testing::ScreenTest t;
    GameState gs = testing::BettingState(1, monitor);
    DrawBetBox(gs);
    EXPECT_EQ(t.screen.TextAt(1, 25, 34),
              testing::Placed({{2, "<Esc> Leave  <Backspace> Back"}}).substr(0, 34));
    if (monitor == 'Y') {
      EXPECT_EQ(t.screen.ColourAt(2, 25), 10);
    }
  }
}

// The help page at the wager menu tells of the checked fields, the way
// out of a dialog and the cancel at the review.
TEST(FieldChecks, TheHelpPageTellsOfTheFieldsAndTheCancel) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  std::string row16, row18;
  t.screen.onKeyRead = [&] {
    if (t.screen.TextAt(30, 1, 21) != "HOW TO BET AT TORVALE") return;
    row16 = t.screen.RowText(16);
    row18 = t.screen.RowText(18);
  };
  t.screen.Keys("? *");
  RunBettingStage(gs);
  EXPECT_EQ(row16, testing::Placed({{1, "FIELDS"},
                                    {10,
                                     "Refused as typed. <Esc> leaves a bet, <Backspace> the "
                                     "field before."}}));
  EXPECT_EQ(row18,
            testing::Placed(
                {{10, "A wheel takes all 7: it comes first. At <R> a ticket can be cancelled."}}));
}

}  // namespace
}  // namespace torvale

// The win, place and show dialogs: the checks in their order, the combined
// bets, the slots and counters, the debit and the pools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console.h"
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

// How a dialog run ends. The test loop turns this into expectations: ACCEPTED and CANCELLED must
// both pass without a message and differ in what was bought and in betErrorKind, while NO_MONEY
// must show one message and leave the bankroll as it was.
enum class Outcome { ACCEPTED, CANCELLED, INVALID, NO_MONEY };

// The defaults of horse, stake and kinds describe a run that buys nothing, so cases that end
// without a bet can stop at the outcome. An accepted case must fill in all three, because the
// cost, the slots and the pools are all worked out from them.
struct StraightCase {
  const char* name;
  void (*dialog)(GameState&);
  double bankroll;
  std::vector<Typed> typed;
  Outcome outcome;
  int horse = 0;
  int stake = 0;
  // Its length matters as well as its letters: the expected debit is the stake times the number of
  // letters, so "WPS" at $20 costs $60.
  const char* kinds = "";  // of the tickets bought: W, P, S
};

// Each kind's slot 2 (the first ticket of a race), its counter and pools.
struct KindView {
  // Looked up in the case's kinds to tell whether this kind was bought, and shown in the trace
  // when a check fails.
  char letter;
  // Pointers to members, so one loop can run the same checks on win, place and show with
  // gs.*k.horse and the like. The tables are indexed by slot first, then by player.
  Table<PerPlayer<std::int16_t>, 2> GameState::*horse;
  Table<PerPlayer<double>, 2> GameState::*amount;
  PerPlayer<std::int16_t> GameState::*left;
  PerHorse<double> GameState::*pool;
  double GameState::*net;
};
const KindView KIND_VIEWS[] = {
    {'W', &GameState::winTicketHorse, &GameState::winTicketAmount, &GameState::winBetsLeft,
     &GameState::winPool, &GameState::winPoolNet},
    {'P', &GameState::placeTicketHorse, &GameState::placeTicketAmount, &GameState::placeBetsLeft,
     &GameState::placePool, &GameState::placePoolNet},
    {'S', &GameState::showTicketHorse, &GameState::showTicketAmount, &GameState::showBetsLeft,
     &GameState::showPool, &GameState::showPoolNet},
};

// The keys of a whole win or place dialog in the order it asks for them: kind, horse, amount,
// answer. The kind and the answer are single keys, so they go through K; the horse and the amount
// are typed fields and go through F.
std::vector<Typed> Win(const char* kind, const char* horse, const char* amount,
                       const char* answer = "Y") {
  return {K(kind), F(horse), F(amount), K(answer)};
}
// The show dialog has no kind key, so its script starts at the horse; a kind key put in front
// would land in the horse field.
std::vector<Typed> Show(const char* horse, const char* amount, const char* answer = "Y") {
  return {F(horse), F(amount), K(answer)};
}

// The fields are checked before the money: with $5 in hand, horse 9 or a stake of 1001 must bring
// no money message. A refused field is asked again instead of ending the dialog, so those scripts
// close with Escape and count as CANCELLED.
TEST(StraightBets, ChecksInTheirOrderAndWhatAnAcceptedBetBuys) {
  // The money cases sit close to the limit. A $10 bet passes with $9.50 and leaves -$0.50, and
  // $400 on three kinds, $1200 in all, passes with $1199.50 but not with $1150. Two kinds at $7
  // cost $14, which $12.99 does not cover. The comparison is with the cost of all the kinds
  // together, not with the single stake.
  const StraightCase cases[] = {
      {"$9.50 takes a $10 win bet", EnterWinBet, 9.50, Win("W", "1", "10"), Outcome::ACCEPTED, 1,
       10, "W"},
      {"$9.50 refuses $11 for money", EnterWinBet, 9.50, Win("W", "1", "11"), Outcome::NO_MONEY},
      {"horse 9 before the money",
       EnterWinBet,
       5.0,
       {K("W"), F("9"), K("\x1b")},
       Outcome::CANCELLED},
      {"a stake above 1000 before the money",
       EnterWinBet,
       5.0,
       {K("W"), F("3"), F("1001"), K("\x1b")},
       Outcome::CANCELLED},
      {"the money before the minimum",
       EnterWinBet,
       -0.50,
       {K("W"), F("3"), F("1"), K("\x1b")},
       Outcome::CANCELLED},
      {"stake 1 is under the minimum",
       EnterWinBet,
       1000,
       {K("W"), F("3"), F("1"), K("\x1b")},
       Outcome::CANCELLED},
      {"stake 2 is the minimum", EnterWinBet, 1000, Win("W", "3", "2"), Outcome::ACCEPTED, 3, 2,
       "W"},
      {"stake 1000 is the most", EnterWinBet, 1000, Win("W", "8", "1000"), Outcome::ACCEPTED, 8,
       1000, "W"},
      {"5x reads 5", EnterWinBet, 1000, {K("W"), F("2"), F("5x"), K("\x1b")}, Outcome::CANCELLED},
      {"a letter for a horse", EnterWinBet, 1000, {K("W"), F("a"), K("\x1b")}, Outcome::CANCELLED},
      {"horse 0", EnterWinBet, 1000, {K("W"), F("0"), K("\x1b")}, Outcome::CANCELLED},
      {"no horse", EnterWinBet, 1000, {K("W"), F(""), K("\x1b")}, Outcome::CANCELLED},
      {"a minus sign for a horse",
       EnterWinBet,
       1000,
       {K("W"), F("-"), K("\x1b")},
       Outcome::CANCELLED},
      {"no amount", EnterWinBet, 1000, {K("W"), F("4"), F(""), K("\x1b")}, Outcome::CANCELLED},
      {"a negative amount",
       EnterWinBet,
       1000,
       {K("W"), F("4"), F("-50"), K("\x1b")},
       Outcome::CANCELLED},
      {"an amount of letters",
       EnterWinBet,
       1000,
       {K("W"), F("4"), F("ten"), K("\x1b")},
       Outcome::CANCELLED},
      {"N cancels", EnterWinBet, 1000, Win("W", "4", "10", "N"), Outcome::CANCELLED},
      {"Enter cancels", EnterWinBet, 1000, Win("W", "4", "10", "\r"), Outcome::CANCELLED},
      {"y confirms", EnterWinBet, 1000, Win("W", "4", "10", "y"), Outcome::ACCEPTED, 4, 10, "W"},
      {"a lower-case kind key", EnterWinBet, 1000, Win("p", "4", "10"), Outcome::ACCEPTED, 4, 10,
       "WP"},
      {"WIN & PLACE", EnterWinBet, 1000, Win("P", "4", "10"), Outcome::ACCEPTED, 4, 10, "WP"},
      {"WIN, PLACE & SHOW", EnterWinBet, 1000, Win("S", "6", "20"), Outcome::ACCEPTED, 6, 20,
       "WPS"},
      {"$400 across the board with $1,150", EnterWinBet, 1150, Win("S", "6", "400"),
       Outcome::NO_MONEY},
      {"$400 across the board with $1,199.50", EnterWinBet, 1199.50, Win("S", "6", "400"),
       Outcome::ACCEPTED, 6, 400, "WPS"},
      {"PLACE", EnterPlaceBet, 1000, Win("P", "5", "7"), Outcome::ACCEPTED, 5, 7, "P"},
      {"PLACE & SHOW", EnterPlaceBet, 1000, Win("S", "5", "7"), Outcome::ACCEPTED, 5, 7, "PS"},
      {"PLACE & SHOW counts the cost twice", EnterPlaceBet, 12.99, Win("S", "5", "7"),
       Outcome::NO_MONEY},
      {"SHOW", EnterShowBet, 1000, Show("7", "12"), Outcome::ACCEPTED, 7, 12, "S"},
      {"SHOW with horse 9", EnterShowBet, 1000, {F("9"), K("\x1b")}, Outcome::CANCELLED},
  };
  for (const StraightCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    gs.bankroll[1] = c.bankroll;
    // Taken after the bankroll is set and before the dialog runs. The pools are compared with this
    // copy, so the test does not depend on the amounts they start with.
    const GameState before = gs;
    // The last three arguments are the column, row and width of the screen text watched for
    // messages, in the order TextAt takes them.
    const std::vector<Shown> shown =
        testing::RunDialog(gs, t.screen, c.dialog, c.typed, 37, 24, 38);

    const bool accepted = c.outcome == Outcome::ACCEPTED;
    // Emptied unless the bet was accepted, which makes the expected debit zero and every kind
    // below count as not bought.
    const std::string kinds = accepted ? c.kinds : "";
    EXPECT_DOUBLE_EQ(gs.bankroll[1], c.bankroll - static_cast<double>(c.stake) * kinds.size());
    // All three kinds are checked in every case, so a ticket, counter or pool changed for a kind
    // that was not chosen fails too.
    for (const KindView& k : KIND_VIEWS) {
      SCOPED_TRACE(std::string(1, k.letter));
      const bool bought = kinds.find(k.letter) != std::string::npos;
      EXPECT_EQ((gs.*k.horse)[2][1], bought ? c.horse : 0);
      EXPECT_EQ((gs.*k.amount)[2][1], bought ? c.stake : 0);
      // Slot 1 belongs to the second ticket of a race and must stay empty after one bet.
      EXPECT_EQ((gs.*k.horse)[1][1], 0);
      EXPECT_EQ((gs.*k.left)[1], bought ? 1 : 2);
      // The full stake goes on the chosen horse alone; the other horses' pools must not move.
      for (int h = 1; h <= FIELD_SIZE; ++h)
        EXPECT_DOUBLE_EQ((gs.*k.pool)[h],
                         (before.*k.pool)[h] + (bought && h == c.horse ? c.stake : 0))
            << h;
      // The net pool takes 80% of the stake, while the horse's own pool takes all of it: a $10 bet
      // adds 10 there and 8 here.
      EXPECT_DOUBLE_EQ(gs.*k.net, before.*k.net + (bought ? c.stake * 0.8 : 0));
    }
    EXPECT_EQ(gs.exactaPool, before.exactaPool);
    EXPECT_EQ(gs.bettingClosed, 0);

    switch (c.outcome) {
      case Outcome::ACCEPTED:
      case Outcome::CANCELLED:
        EXPECT_TRUE(shown.empty());
        // The two silent endings differ here: a bought bet leaves 'E', a dialog left without
        // buying leaves a blank.
        EXPECT_EQ(gs.screen.betErrorKind, accepted ? 'E' : ' ');
        break;
      case Outcome::INVALID:
      case Outcome::NO_MONEY: {
        // The two message outcomes share their checks and differ only in the text expected and in
        // the letter left behind, 'M' for money.
        const bool money = c.outcome == Outcome::NO_MONEY;
        ExpectOneMessage(shown, money ? MONEY_TEXT_38 : ERROR_TEXT);
        EXPECT_EQ(gs.screen.betErrorKind, money ? 'M' : 'E');
        break;
      }
    }
  }
}

// The scripts hold no horse, only the kind key where the dialog asks for one. A single kind is
// refused with no key typed, a combined bet once its kind is known.
TEST(StraightBets, UsedUpTicketsAreRefusedBeforeTheHorseIsAsked) {
  struct Case {
    const char* name;
    void (*dialog)(GameState&);
    int winLeft, placeLeft, showLeft;
    std::vector<Typed> typed;  // up to the refusal
    std::string message;
  };
  // A combined bet needs a ticket left in every kind it covers, and place is looked at before
  // show: with both at 0 the message names place, and with place at 1 and show at 0 it names show.
  const Case cases[] = {
      {"win used up", EnterWinBet, 0, 2, 2, {}, "You Have Used All Your Win Bets"},
      {"place used up", EnterPlaceBet, 2, 0, 2, {}, "You Have Used All Your Place Bets"},
      {"show used up", EnterShowBet, 2, 2, 0, {}, "You Have Used All Your Show Bets"},
      {"WIN & PLACE without place",
       EnterWinBet,
       2,
       0,
       2,
       {K("P")},
       "You Have Used All Your Place Bets"},
      {"WIN, PLACE & SHOW without place",
       EnterWinBet,
       2,
       0,
       0,
       {K("S")},
       "You Have Used All Your Place Bets"},
      {"WIN, PLACE & SHOW without show",
       EnterWinBet,
       2,
       1,
       0,
       {K("S")},
       "You Have Used All Your Shows Bets"},
      {"PLACE & SHOW without show",
       EnterPlaceBet,
       2,
       2,
       0,
       {K("S")},
       "You Have Used All Your Shows Bets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    gs.winBetsLeft[1] = static_cast<std::int16_t>(c.winLeft);
    gs.placeBetsLeft[1] = static_cast<std::int16_t>(c.placeLeft);
    gs.showBetsLeft[1] = static_cast<std::int16_t>(c.showLeft);
    // The width watched is the length of the message itself, so the text is compared without
    // trailing blanks.
    const std::vector<Shown> shown = testing::RunDialog(gs, t.screen, c.dialog, c.typed, 40, 22,
                                                        static_cast<int>(c.message.size()));
    ExpectOneMessage(shown, c.message);
    EXPECT_EQ(gs.bankroll[1], 1000.0);
    // Unlike the money refusal, running out of tickets leaves this blank.
    EXPECT_EQ(gs.screen.betErrorKind, ' ');
    EXPECT_EQ(gs.winBetsLeft[1], c.winLeft);
    EXPECT_EQ(gs.placeBetsLeft[1], c.placeLeft);
    EXPECT_EQ(gs.showBetsLeft[1], c.showLeft);
  }
}

TEST(StraightBets, AKeyThatIsNoKindLeavesSilently) {
  using Dialog = void (*)(GameState&);
  // The valid keys depend on the dialog: W is a kind in the win dialog but not in the place
  // dialog, whose menu offers P and S.
  const std::pair<Dialog, const char*> cases[] = {
      {EnterWinBet, "X"}, {EnterPlaceBet, "W"}, {EnterWinBet, "\r"}};
  for (auto [dialog, key] : cases) {
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    const std::vector<Shown> shown = testing::RunDialog(gs, t.screen, dialog, {K(key)}, 1, 1, 1);
    EXPECT_TRUE(shown.empty()) << key;
    EXPECT_EQ(gs.winBetsLeft[1], 2);
    EXPECT_EQ(gs.placeBetsLeft[1], 2);
    EXPECT_EQ(gs.bankroll[1], 1000.0);
    EXPECT_EQ(gs.screen.betErrorKind, ' ');
    // Enter echoes as a blank and leaves the cursor in its brackets.
    EXPECT_EQ(t.screen.TextAt(63, 19, 3),
              "[" + std::string(1, key[0] == '\r' ? ' ' : key[0]) + "]");
  }
}

// Slots are filled from the top down, so the number of bets left before a purchase is also the
// slot it takes: 2 for the first ticket, 1 for the second. Each kind counts by itself, so after a
// win & place and then a win, win stands at 0 and place at 1.
TEST(StraightBets, TheFirstTicketTakesSlotTwoAndTheThirdIsRefused) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  testing::RunDialog(gs, t.screen, EnterWinBet, Win("P", "4", "10"), 1, 1, 1);
  testing::RunDialog(gs, t.screen, EnterWinBet, Win("W", "7", "3"), 1, 1, 1);
  EXPECT_EQ(gs.winTicketHorse[2][1], 4);
  EXPECT_EQ(gs.winTicketAmount[2][1], 10);
  EXPECT_EQ(gs.winTicketHorse[1][1], 7);
  EXPECT_EQ(gs.winTicketAmount[1][1], 3);
  EXPECT_EQ(gs.placeTicketHorse[2][1], 4);
  EXPECT_EQ(gs.placeTicketHorse[1][1], 0);
  EXPECT_EQ(gs.winBetsLeft[1], 0);
  EXPECT_EQ(gs.placeBetsLeft[1], 1);
  // Win & place at $10 costs 20 and the win at $3 costs 3, which leaves 977.
  EXPECT_EQ(gs.bankroll[1], 1000.0 - 20 - 3);

  // No keys are given, since the refusal must come before the kind is asked. The width 31 is the
  // length of the message.
  const std::vector<Shown> shown = testing::RunDialog(gs, t.screen, EnterWinBet, {}, 40, 22, 31);
  ExpectOneMessage(shown, "You Have Used All Your Win Bets");
  EXPECT_EQ(t.screen.TextAt(49, 16, 13), "BETS LEFT = 0");
}

TEST(StraightBets, TheDialogsScreens) {
  struct Case {
    const char* name;
    void (*dialog)(GameState&);
    std::vector<Typed> typed;  // the kind, if any, then up to the confirmation
    // The first entry is the title on row 14, and the others are menu lines from row 18 down. Each
    // pair holds the column and the text.
    std::vector<std::pair<int, std::string>> titleAndMenu;  // at row 14, then rows 18..20
  };
  const Case cases[] = {
      {"win",
       EnterWinBet,
       {K("w"), F("3"), F("25")},
       {{49, "WIN WAGERING"},
        {40, "<W> WIN"},
        {40, "<P> WIN & PLACE        [W]"},
        {40, "<S> WIN, PLACE & SHOW"}}},
      {"place",
       EnterPlaceBet,
       {K("P"), F("3"), F("25")},
       {{48, "PLACE WAGERING"}, {40, "<P> PLACE"}, {40, "<S> PLACE & SHOW       [P]"}}},
      {"show", EnterShowBet, {F("3"), F("25")}, {{48, "SHOW WAGERING"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = testing::BettingState();
    // Place and show get a different count from win, which stays at 2, so a dialog that showed
    // another kind's counter would be noticed.
    gs.placeBetsLeft[1] = 1;
    gs.showBetsLeft[1] = 1;
    std::pair<int, int> confirmCursor;
    // Runs at each key read and overwrites the last position, so once the script runs out it holds
    // the cursor of the confirmation prompt.
    t.screen.onKeyRead = [&] { confirmCursor = {t.screen.WhereX(), t.screen.WhereY()}; };
    testing::Type(t.screen, c.typed);
    DrawBetBox(gs);
    EXPECT_THROW(c.dialog(gs), ScriptExhausted);  // waiting for the confirmation
    auto& s = t.screen;
    EXPECT_EQ(
        s.TextAt(c.titleAndMenu[0].first, 14, static_cast<int>(c.titleAndMenu[0].second.size())),
        c.titleAndMenu[0].second);
    EXPECT_EQ(s.ColourAt(c.titleAndMenu[0].first, 14), 12);
    for (std::size_t i = 1; i < c.titleAndMenu.size(); ++i) {
      // Entry 1 belongs on row 18, so the row is 17 plus the index, and the third menu line of the
      // win dialog falls on row 20.
      const int row = 17 + static_cast<int>(i);
      const auto& [column, text] = c.titleAndMenu[i];
      EXPECT_EQ(s.TextAt(column, row, static_cast<int>(text.size())), text) << row;
      EXPECT_EQ(s.ColourAt(column, row), 10) << row;
    }
    // Only the win menu has a third option. For place and show, row 20 must be blank.
    if (c.titleAndMenu.size() < 4) {
      EXPECT_EQ(s.TextAt(40, 20, 30), std::string(30, ' '));
    }
    const std::string left = c.dialog == EnterWinBet ? "2" : "1";
    EXPECT_EQ(s.TextAt(49, 16, 13), "BETS LEFT = " + left);
    EXPECT_EQ(s.ColourAt(49, 16), 11);
    // The amount field is four characters wide, enough for the largest stake of 1000, so 25 is
    // followed by two blanks.
    EXPECT_EQ(s.TextAt(41, 22, 28), "HORSE # [3]  Amount $ [25  ]");
    EXPECT_EQ(s.ColourAt(41, 22), 14);
    EXPECT_EQ(s.TextAt(45, 24, 20), "Confirm [Y/N] ?  [ ]");
    EXPECT_EQ(s.ColourAt(45, 24), 11);
    // The prompt starts at column 45 and is 20 characters long, which puts its last brackets at 62
    // and 64 and the cursor between them.
    EXPECT_EQ(confirmCursor, (std::pair{63, 24}));
  }
}

}  // namespace
}  // namespace torvale

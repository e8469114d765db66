// The real track's trifecta, superfecta, quinella, daily double and pick
// dialogs, key by key: what each form buys (its combinations and cost),
// what is refused in its field or before the dialog opens, the ticket
// limits, the bankroll and the pools after a sale.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/betting_fixture.h"

namespace torvale {
namespace {

using testing::ExpectOneMessage;
using testing::F;
using testing::K;
using testing::MONEY_TEXT;
using testing::MONEY_TEXT_38;
using testing::Shown;
using testing::Typed;

// Passed to K as a raw keystroke. In a field with nothing typed yet it goes back to the field
// before, and otherwise it rubs out the last character.
const std::string EXOTIC_BACK = "\b";
// Leaves an open dialog without buying, so a script can end cleanly while a field is still being
// asked.
const std::string EXOTIC_ESC = "\x1b";

// Builds on the shared betting fixture, where player 1 holds $1000; the bankroll checks below
// count down from that figure. The race number matters because a ticket records it as firstRace
// and because the limits and the day's end are worked out from it.
GameState RealTrackState(int race = 1) {
  GameState gs = testing::BettingState();
  gs.track = Track::Real;
  gs.raceNumber = static_cast<std::int16_t>(race);
  return gs;
}

// Horses as bits: Horses({1, 3}) takes horses 1 and 3.
std::uint8_t Horses(std::initializer_list<int> horses) {
  // Horse h sits at bit h - 1, so Horses({1, 3}) gives 1 + 4 = 5. Numbers must lie between 1 and
  // 8: a 0 would shift by a negative amount, and a 9 would be lost in the cast to eight bits.
  // Repeats merge into one bit.
  unsigned set = 0;
  for (const int h : horses)
    set |= 1u << (h - 1);
  return static_cast<std::uint8_t>(set);
}
// Bits 0 to 7 set, horses 1 to 8: what an A typed in a set stands for.
constexpr std::uint8_t WHOLE_FIELD = 0xFF;

// Gathers both tables into one list, this race's tickets before the live ones, so a test need not
// know which table a kind goes to. The tables count from 1, so slot 0 is skipped and the count is
// itself a valid index. The result is a copy and stays as it was if the tables change later.
std::vector<ExoticTicket> ExoticsBought(const GameState& gs) {
  std::vector<ExoticTicket> bought;
  for (int k = 1; k <= gs.exoticTicketCount; ++k)
    bought.push_back(gs.exoticTicket[k]);
  for (int k = 1; k <= gs.liveTicketCount; ++k)
    bought.push_back(gs.liveTicket[k]);
  return bought;
}

// Compares the five fields one by one, with the stake matched exactly. A field added to
// ExoticTicket has to be added here too, or the new-race test would not notice it changing.
bool SameTicket(const ExoticTicket& a, const ExoticTicket& b) {
  return a.kind == b.kind && a.picks == b.picks && a.stake == b.stake && a.player == b.player &&
         a.firstRace == b.firstRace;
}

// A message during a wait is read where the refusals before the fields go,
// unless it says.
std::vector<Shown> BuyExotic(GameState& gs, VirtualConsole& screen, Exotic kind,
                             const std::vector<Typed>& typed, int column = 38, int row = 22,
                             int length = 37) {
  // The lambda binds the kind, because RunDialog takes a dialog that needs nothing but the game
  // state. Column, row and length say where on the screen a message is read; a caller expecting
  // one elsewhere, such as the money refusal on row 24, passes its own.
  return testing::RunDialog(
      gs, screen, [kind](GameState& g) { EnterExoticBet(g, kind); }, typed, column, row, length);
}

// One complete purchase and the ticket it must leave. Picks has one set of horses for each place
// or leg, and 0 for a place the kind does not use: a quinella fills two, a trifecta three.
struct SaleCase {
  const char* name;
  Exotic kind;
  std::vector<Typed> typed;  // from the form key (the spans: their first leg)
  std::array<std::uint8_t, 4> picks;
  int stake;
  int combinations;
};

// Each sale is checked from four sides: the text shown at the confirmation, the stored ticket, the
// player's money and the pools. They have to agree on one price, stake times combinations: the box
// of four at $2 is 24 x 2 = $48, leaving $952.
TEST(ExoticBets, EachFormBuysItsCombinationsAtItsStake) {
  // In one race a horse can fill one place at a time, so overlapping sets give fewer tickets than
  // their product. For 12 / 123 / 1234, either winner leaves 2 horses for second and then 2 for
  // third: 2 x 2 x 2 = 8, not 24. The superfecta 1 / 2 / A / A leaves 6 x 5 = 30. A quinella
  // ignores order, so four horses boxed make 6 pairs. Legs in different races do multiply freely:
  // A / 1 / 12 is 8 x 1 x 2 = 16.
  const SaleCase cases[] = {
      {"trifecta straight",
       Exotic::Trifecta,
       {K("S"), F("1"), F("2"), F("3"), F("1"), K("Y")},
       {Horses({1}), Horses({2}), Horses({3}), 0},
       1,
       1},
      {"trifecta box of four, lower-case keys",
       Exotic::Trifecta,
       {K("b"), F("4213"), F("2"), K("y")},
       {Horses({1, 2, 3, 4}), Horses({1, 2, 3, 4}), Horses({1, 2, 3, 4}), 0},
       2,
       24},
      {"trifecta box of the whole field, a for all",
       Exotic::Trifecta,
       {K("B"), F("a"), F("1"), K("Y")},
       {WHOLE_FIELD, WHOLE_FIELD, WHOLE_FIELD, 0},
       1,
       336},
      {"trifecta key: one on top of a set",
       Exotic::Trifecta,
       {K("K"), F("3"), F("1245"), F("1 2 4 5"), F("1"), K("Y")},
       {Horses({3}), Horses({1, 2, 4, 5}), Horses({1, 2, 4, 5}), 0},
       1,
       12},
      {"trifecta part-wheel, horses in more than one place",
       Exotic::Trifecta,
       {K("K"), F("12"), F("123"), F("1234"), F("3"), K("Y")},
       {Horses({1, 2}), Horses({1, 2, 3}), Horses({1, 2, 3, 4}), 0},
       3,
       8},
      {"superfecta straight",
       Exotic::Superfecta,
       {K("S"), F("8"), F("7"), F("6"), F("5"), F("10"), K("Y")},
       {Horses({8}), Horses({7}), Horses({6}), Horses({5})},
       10,
       1},
      {"superfecta box of five",
       Exotic::Superfecta,
       {K("B"), F("12345"), F("1"), K("Y")},
       {Horses({1, 2, 3, 4, 5}), Horses({1, 2, 3, 4, 5}), Horses({1, 2, 3, 4, 5}),
        Horses({1, 2, 3, 4, 5})},
       1,
       120},
      {"superfecta key over all",
       Exotic::Superfecta,
       {K("K"), F("1"), F("2"), F("A"), F("A"), F("1"), K("Y")},
       {Horses({1}), Horses({2}), WHOLE_FIELD, WHOLE_FIELD},
       1,
       30},
      {"quinella straight",
       Exotic::Quinella,
       {K("S"), F("5"), F("3"), F("2"), K("Y")},
       {Horses({5}), Horses({3}), 0, 0},
       2,
       1},
      {"quinella box of four",
       Exotic::Quinella,
       {K("B"), F("1234"), F("2"), K("Y")},
       {Horses({1, 2, 3, 4}), Horses({1, 2, 3, 4}), 0, 0},
       2,
       6},
      {"quinella wheel",
       Exotic::Quinella,
       {K("W"), F("4"), F("123"), F("5"), K("Y")},
       {Horses({4}), Horses({1, 2, 3}), 0, 0},
       5,
       3},
      {"daily double",
       Exotic::DailyDouble,
       {F("1"), F("23"), F("2"), K("Y")},
       {Horses({1}), Horses({2, 3}), 0, 0},
       2,
       2},
      {"pick 3 with all in a leg",
       Exotic::Pick3,
       {F("A"), F("1"), F("12"), F("1"), K("Y")},
       {WHOLE_FIELD, Horses({1}), Horses({1, 2}), 0},
       1,
       16},
      {"pick 4",
       Exotic::Pick4,
       {F("1"), F("2"), F("3"), F("4"), F("1000"), K("Y")},
       {Horses({1}), Horses({2}), Horses({3}), Horses({4})},
       1000,
       1},
  };
  for (const SaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new console and game state for each case, so that no text, money or ticket carries over
    // from the case before.
    testing::ScreenTest t;
    GameState gs = RealTrackState();
    const GameState before = gs;
    std::string combinations, cost;
    // Runs at each key read, before the key is taken. The cursor at column 63 of row 24 means the
    // dialog is waiting at its confirmation, when the count and the cost are both on the screen;
    // they are copied then because the sale that follows may clear them.
    t.screen.onKeyRead = [&] {
      if (t.screen.WhereX() == 63 && t.screen.WhereY() == 24) {
        combinations = t.screen.TextAt(55, 22, 20);
        cost = t.screen.TextAt(45, 23, 20);
      }
    };
    const std::vector<Shown> shown = BuyExotic(gs, t.screen, c.kind, c.typed);
    EXPECT_TRUE(shown.empty());
    const std::vector<ExoticTicket> bought = ExoticsBought(gs);
    // An assertion that stops the test, since the next line indexes the first ticket.
    ASSERT_EQ(bought.size(), 1u);
    const ExoticTicket& ticket = bought[0];
    EXPECT_EQ(ticket.kind, c.kind);
    EXPECT_EQ(ticket.picks, c.picks);
    EXPECT_EQ(ticket.stake, c.stake);
    EXPECT_EQ(ticket.player, 1);
    EXPECT_EQ(ticket.firstRace, 1);
    // Counts again from the stored picks, so a ticket whose sets were saved wrongly fails even if
    // the dialog showed the right number.
    EXPECT_EQ(ComboCount(ticket), c.combinations);
    // In-race tickets in this race's table, the spans among the live ones.
    EXPECT_EQ(gs.liveTicketCount, SpansRaces(c.kind) ? 1 : 0);
    const double price = static_cast<double>(c.stake) * c.combinations;
    std::string wantCombinations =
        std::to_string(c.combinations) + (c.combinations == 1 ? " Combination" : " Combinations");
    // TextAt returns a fixed width, so the expected text is padded to match. The 20 columns from
    // 55 reach the box's last inside column, 74, which also shows that no remains of a longer text
    // follow the count.
    wantCombinations.resize(20, ' ');
    EXPECT_EQ(combinations, wantCombinations);
    std::string wantCost = "Cost $ " + Real(price, 1, 2);
    wantCost.resize(20, ' ');
    EXPECT_EQ(cost, wantCost);
    EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0 - price);
    // The whole price goes to the pool of the ticket's own kind. The loop visits the other kinds
    // as well, so money credited under a wrong index shows up twice: once missing and once in
    // excess.
    const auto k = static_cast<std::size_t>(ExoticIndex(c.kind));
    for (std::size_t i = 0; i < EXOTIC_KINDS; ++i)
      EXPECT_DOUBLE_EQ(gs.exoticPlayers[i], before.exoticPlayers[i] + (i == k ? price : 0.0)) << i;
    // Exotic money stays out of the win and exacta pools.
    EXPECT_EQ(gs.winPool, before.winPool);
    EXPECT_EQ(gs.exactaPool, before.exactaPool);
  }
}

// A script that ends in a refusal, or one where the dialog closes by itself without a sale.
struct RefusedCase {
  const char* name;
  Exotic kind;
  std::vector<Typed> typed;
  std::string refusal;  // the line on row 23 when the last field is refused; empty: none
};

// What a new player types wrong: every one refused in its field (the line
// on row 23 when it was typed) and nothing bought.
TEST(ExoticBets, FieldsRefuseWhatNoTicketCanHold) {
  // The refusals come at different depths. Some need one field alone, such as a 9 in a set. Others
  // need the fields before it: in the key 1 / 12 / 2 each set is valid, but 1 first forces 2
  // second, and no horse is left for third. The least stake depends on the kind: $1 is enough for
  // a trifecta, while a quinella and a daily double start at $2.
  const RefusedCase cases[] = {
      {"one horse twice in a straight",
       Exotic::Trifecta,
       {K("S"), F("1"), F("2"), F("1")},
       "Three Different Horses"},
      {"the 4th horse of a superfecta again",
       Exotic::Superfecta,
       {K("S"), F("1"), F("2"), F("3"), F("2")},
       "Four Different Horses"},
      {"a horse out of the field", Exotic::Trifecta, {K("S"), F("9")}, "Horses 1 To 8"},
      {"an empty horse", Exotic::Quinella, {K("S"), F("")}, "Horses 1 To 8"},
      {"a box of two in a trifecta",
       Exotic::Trifecta,
       {K("B"), F("12")},
       "At Least 3 Different Horses"},
      {"a box of three in a superfecta",
       Exotic::Superfecta,
       {K("B"), F("123")},
       "At Least 4 Different Horses"},
      {"a box of one in a quinella",
       Exotic::Quinella,
       {K("B"), F("1")},
       "At Least 2 Different Horses"},
      {"a horse twice in a set",
       Exotic::Trifecta,
       {K("B"), F("1213")},
       "Horses 1 To 8 Once Each, Or A"},
      {"a 9 in a set", Exotic::Trifecta, {K("B"), F("1239")}, "Horses 1 To 8 Once Each, Or A"},
      {"a 0 in a leg", Exotic::DailyDouble, {F("0")}, "Horses 1 To 8 Once Each, Or A"},
      {"an empty leg", Exotic::Pick4, {F("1"), F("")}, "Horses 1 To 8 Once Each, Or A"},
      {"a key with no combination of different horses",
       Exotic::Trifecta,
       {K("K"), F("1"), F("12"), F("2")},
       "No Combination Of Different Horses"},
      {"the wheel's horse in its set",
       Exotic::Quinella,
       {K("W"), F("3"), F("134")},
       "Other Horses Than The Key"},
      {"a trifecta at $0",
       Exotic::Trifecta,
       {K("S"), F("1"), F("2"), F("3"), F("0")},
       "Whole Dollars, $1 To $1000"},
      {"a quinella at $1",
       Exotic::Quinella,
       {K("S"), F("1"), F("2"), F("1")},
       "Whole Dollars, $2 To $1000"},
      {"a daily double at $1001",
       Exotic::DailyDouble,
       {F("1"), F("2"), F("1001")},
       "Whole Dollars, $2 To $1000"},
      {"cents", Exotic::Pick3, {F("1"), F("2"), F("3"), F("1.50")}, "Whole Dollars, $1 To $1000"},
      {"a form key that is none", Exotic::Trifecta, {K("W")}, ""},
      {"the quinella has no key form", Exotic::Quinella, {K("K")}, ""},
      {"backspace from the first field, then no form",
       Exotic::Superfecta,
       {K("K"), K(EXOTIC_BACK), K("X")},
       ""},
      {"backspace out of a daily double", Exotic::DailyDouble, {K(EXOTIC_BACK)}, ""},
      {"said no", Exotic::Quinella, {K("B"), F("123"), F("2"), K("N")}, ""},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = RealTrackState();
    const GameState before = gs;
    std::string refusal;
    t.screen.onKeyRead = [&] {
      // One key left means that just the closing Esc is still to be read. By then the last field
      // has been refused and asked again, so row 23 holds the line under test.
      if (t.screen.keysLeft() == 1) refusal = t.screen.TextAt(37, 23, 37);
    };
    std::vector<Typed> typed = c.typed;
    // A refused field is asked again and would wait for more keys, so Esc is added to get out. The
    // cases with no refusal text end the dialog through their own last key: a form that does not
    // exist, a Backspace from the first leg, or N.
    if (!c.refusal.empty()) typed.push_back(K(EXOTIC_ESC));
    const std::vector<Shown> shown = BuyExotic(gs, t.screen, c.kind, typed);
    // A refusal in a field is a line on row 23 and not a message the dialog waits on, so nothing
    // may be collected here.
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(ExoticsBought(gs).empty());
    EXPECT_EQ(gs.bankroll[1], 1000.0);
    EXPECT_EQ(gs.exoticPlayers, before.exoticPlayers);
    if (!c.refusal.empty()) {
      std::string want = c.refusal;
      want.resize(37, ' ');
      EXPECT_EQ(refusal, want);
    }
  }
}

// A field refused is asked again, the others kept; Backspace goes back a
// field, and from the first back to the form key.
TEST(ExoticBets, ARefusalOrABackspaceKeepsTheRestOfTheTicket) {
  struct Case {
    const char* name;
    Exotic kind;
    std::vector<Typed> typed;
    std::array<std::uint8_t, 4> picks;
  };
  // In the daily double the first Backspace is typed in the empty stake field and returns to the
  // second leg, which still holds its 2. The second Backspace erases that 2, then 24 and Enter
  // replace it, giving horses 2 and 4. In the trifecta the repeated 1 is refused, and the 2 that
  // follows answers the same field, with the first horse kept.
  const Case cases[] = {
      {"a horse twice, then another",
       Exotic::Trifecta,
       {K("S"), F("1"), F("1"), F("2"), F("3"), F("1"), K("Y")},
       {Horses({1}), Horses({2}), Horses({3}), 0}},
      {"back from the stake to the last leg, 2 made 24",
       Exotic::DailyDouble,
       {F("1"), F("2"), K(EXOTIC_BACK + EXOTIC_BACK + "24\r"), F("2"), K("Y")},
       {Horses({1}), Horses({2, 4}), 0, 0}},
      {"back to the form key, then a box",
       Exotic::Quinella,
       {K("S"), K(EXOTIC_BACK), K("B"), F("12"), F("2"), K("Y")},
       {Horses({1, 2}), Horses({1, 2}), 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = RealTrackState();
    BuyExotic(gs, t.screen, c.kind, c.typed);
    const std::vector<ExoticTicket> bought = ExoticsBought(gs);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].picks, c.picks);
  }
}

// The rule is cost <= bankroll + 1. At $23.00 the $24 box just passes and leaves the player at
// -$1.00; at $22.99 the limit is $23.99 and the sale is refused.
TEST(ExoticBets, TheMoneyCheckAllowsADollarOverTheBankroll) {
  struct Case {
    const char* name;
    double bankroll;
    bool sold;
  };
  // A trifecta box of four at $1: $24.
  const Case cases[] = {
      {"with $23.00", 23.00, true},
      {"with $22.99", 22.99, false},
      {"in debt", -5.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = RealTrackState();
    gs.bankroll[1] = c.bankroll;
    // The same keys serve sold and refused cases. The money message is read from column 37 of row
    // 24, 38 wide, and not at the place BuyExotic uses by default.
    const std::vector<Shown> shown =
        BuyExotic(gs, t.screen, Exotic::Trifecta, {K("B"), F("1234"), F("1"), K("Y")}, 37, 24, 38);
    EXPECT_EQ(ExoticsBought(gs).size(), c.sold ? 1u : 0u);
    EXPECT_DOUBLE_EQ(gs.bankroll[1], c.bankroll - (c.sold ? 24.0 : 0.0));
    EXPECT_DOUBLE_EQ(gs.exoticPlayers[ExoticIndex(Exotic::Trifecta)], c.sold ? 24.0 : 0.0);
    if (c.sold) {
      EXPECT_TRUE(shown.empty());
    } else {
      ExpectOneMessage(shown, MONEY_TEXT_38);
      // Besides the message on the screen, the refusal leaves its kind in the game state.
      EXPECT_EQ(gs.screen.betErrorKind, 'M');
    }
  }
}

// Before the dialog asks anything: the day's last race, the tickets left
// of the kind for this player, and the room in the tables.
TEST(ExoticBets, WhatCannotBeSoldIsRefusedAsTheDialogOpens) {
  // The before function prepares the tables, after the race and the day's last race are set and
  // before the dialog opens.
  struct Case {
    const char* name;
    Exotic kind;
    int race;
    int lastRace;
    std::function<void(GameState&)> before;
    std::string refusal;  // empty: the dialog asks for its fields
  };
  // Returns a function that writes count tickets straight into the tables. No dialog runs, so the
  // bankroll stays at $1000 and the later check on it holds. The inner lambda captures by copy
  // because it is called after buy has returned. The picks 1, 2, 4, 8 are bits: horses 1, 2, 3 and
  // 4.
  const auto buy = [](Exotic kind, int player, int firstRace, int count) {
    return [=](GameState& gs) {
      for (int i = 0; i < count; ++i) {
        const ExoticTicket t{kind,
                             {1, 2, 4, 8},
                             1.0,
                             static_cast<std::int16_t>(player),
                             static_cast<std::int16_t>(firstRace)};
        // The same split as in a real sale: kinds spanning several races go to the live table. The
        // count is raised before it is used as the index, since slot 1 is the first.
        if (SpansRaces(kind)) {
          gs.liveTicket[++gs.liveTicketCount] = t;
        } else {
          gs.exoticTicket[++gs.exoticTicketCount] = t;
        }
      }
    };
  };
  const auto nothing = [](GameState&) {};
  // A span needs its last leg on the card: a pick 4 from race 6 ends in race 9, while from race 7
  // it would need race 10. The limit of three counts tickets matching in player, kind and first
  // race, so changing one of these opens the sale again. The two cases with full tables raise just
  // the count, because room is judged by that.
  const Case cases[] = {
      {"a pick 4 from race 6 of 9", Exotic::Pick4, 6, 9, nothing, ""},
      {"a pick 4 from race 7 of 9", Exotic::Pick4, 7, 9, nothing, "The Day Ends After Race 9"},
      {"a daily double in the last race", Exotic::DailyDouble, 9, 9, nothing,
       "The Day Ends After Race 9"},
      {"a pick 3 from race 3 of a short card of 4", Exotic::Pick3, 3, 4, nothing,
       "The Day Ends After Race 4"},
      {"a daily double from race 3 of 4", Exotic::DailyDouble, 3, 4, nothing, ""},
      {"a trifecta in the last race", Exotic::Trifecta, 9, 9, nothing, ""},
      {"a fourth trifecta", Exotic::Trifecta, 1, 9, buy(Exotic::Trifecta, 1, 1, 3),
       "No Trifecta Bets Left"},
      {"a third trifecta", Exotic::Trifecta, 1, 9, buy(Exotic::Trifecta, 1, 1, 2), ""},
      {"another player's trifectas", Exotic::Trifecta, 1, 9, buy(Exotic::Trifecta, 2, 1, 3), ""},
      {"a quinella after three trifectas", Exotic::Quinella, 1, 9, buy(Exotic::Trifecta, 1, 1, 3),
       ""},
      {"a fourth daily double", Exotic::DailyDouble, 2, 9, buy(Exotic::DailyDouble, 1, 2, 3),
       "No Daily Double Bets Left"},
      {"last race's daily doubles do not count", Exotic::DailyDouble, 2, 9,
       buy(Exotic::DailyDouble, 1, 1, 3), ""},
      {"this race's tickets full", Exotic::Superfecta, 1, 9,
       [](GameState& gs) { gs.exoticTicketCount = RACE_EXOTIC_TICKETS; },
       "No Room For More Tickets"},
      {"the live tickets full", Exotic::Pick3, 1, 9,
       [](GameState& gs) { gs.liveTicketCount = LIVE_TICKETS; }, "No Room For More Tickets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = RealTrackState(c.race);
    gs.lastRace = static_cast<std::int16_t>(c.lastRace);
    c.before(gs);
    // Taken after the preparation, so the tickets placed there are not mistaken for a purchase.
    const std::vector<ExoticTicket> before = ExoticsBought(gs);
    // A dialog that opens is left at its first key.
    const std::vector<Shown> shown =
        BuyExotic(gs, t.screen, c.kind,
                  c.refusal.empty() ? std::vector<Typed>{K(EXOTIC_ESC)} : std::vector<Typed>{});
    EXPECT_EQ(ExoticsBought(gs).size(), before.size());
    EXPECT_EQ(gs.bankroll[1], 1000.0);
    if (c.refusal.empty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      // Messages are read at a fixed width, so each is cut to the length of the expected text
      // before the two are compared.
      std::vector<Shown> message = shown;
      for (Shown& s : message)
        s.text = s.text.substr(0, c.refusal.size());
      ExpectOneMessage(message, c.refusal);
    }
  }
}

// Two sales on one game state show the count falling by one per ticket, not per dollar: stakes of
// $1 and $2 take $3 from the bankroll but use two bets. The other kind and the other player keep
// their full number.
TEST(ExoticBets, BetsLeftCountsThisPlayersTicketsOfTheKind) {
  testing::ScreenTest t;
  GameState gs = RealTrackState();
  for (const std::string stake : {"1", "2"})
    BuyExotic(gs, t.screen, Exotic::Trifecta, {K("S"), F("1"), F("2"), F("3"), F(stake), K("Y")});
  EXPECT_EQ(ExoticBetsLeft(gs, 1, Exotic::Trifecta), EXOTIC_BETS_PER_KIND - 2);
  EXPECT_EQ(ExoticBetsLeft(gs, 1, Exotic::Superfecta), EXOTIC_BETS_PER_KIND);
  EXPECT_EQ(ExoticBetsLeft(gs, 2, Exotic::Trifecta), EXOTIC_BETS_PER_KIND);
  EXPECT_EQ(gs.exoticTicketCount, 2);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 997.0);
  EXPECT_DOUBLE_EQ(gs.exoticPlayers[ExoticIndex(Exotic::Trifecta)], 3.0);
  std::string left;
  // Set after both sales, so it sees just the third dialog, which is left at its first key. The 13
  // columns from 49 hold the text together with a one-digit number.
  t.screen.onKeyRead = [&] { left = t.screen.TextAt(49, 16, 13); };
  BuyExotic(gs, t.screen, Exotic::Trifecta, {K(EXOTIC_ESC)});
  EXPECT_EQ(left, "BETS LEFT = " + std::to_string(EXOTIC_BETS_PER_KIND - 2));
}

// Where each line goes: within the box, rows 14 to 24 from column 36 to 74.
TEST(ExoticBets, TheDialogsScreens) {
  // The typed keys stop short of the Y or N, and rows lists just the lines worth checking for that
  // kind.
  struct Case {
    const char* name;
    Exotic kind;
    int race;
    std::vector<Typed> typed;                       // up to the confirmation
    std::vector<std::pair<int, std::string>> rows;  // from column 36, 39 wide
  };
  // The trifecta 3 / A / 124 shows why the count is not a plain product: with 1, 2 or 4 second, 2
  // horses remain for third, 3 x 2 = 6; with 5, 6, 7 or 8 second, 3 remain, 4 x 3 = 12. Together
  // 18, at $2 each $36.00. The keys k and a are typed small and shown as capitals.
  const Case cases[] = {
      {"trifecta key",
       Exotic::Trifecta,
       1,
       {K("k"), F("3"), F("a"), F("124"), F("2")},
       {{14, "           TRIFECTA WAGERING           "},
        {16, "             BETS LEFT = 3             "},
        {18, " <S> STRAIGHT  <B> BOX  <K> KEY  [K]   "},
        {19, "  Numbers 1 To 8 As 135, A For All     "},
        {20, "  1ST [3       ]  2ND [A       ]       "},
        {21, "  3RD [124     ]                       "},
        {22, "  Amount $ [2   ]  18 Combinations     "},
        {23, "         Cost $ 36.00                  "},
        {24, "         CONFIRM [Y/N] ?  [ ]          "}}},
      {"superfecta straight",
       Exotic::Superfecta,
       1,
       {K("S"), F("1"), F("2"), F("3"), F("4"), F("1")},
       {{14, "          SUPERFECTA WAGERING          "},
        {18, " <S> STRAIGHT  <B> BOX  <K> KEY  [S]   "},
        {20, "  1ST [1]  2ND [2]  3RD [3]  4TH [4]   "},
        {22, "  Amount $ [1   ]  1 Combination       "}}},
      {"quinella wheel",
       Exotic::Quinella,
       1,
       {K("W"), F("8"), F("17"), F("2")},
       {{18, " <S> STRAIGHT  <B> BOX  <W> WHEEL  [W] "},
        {20, "  KEY [8]  WITH [17      ]             "},
        {22, "  Amount $ [2   ]  2 Combinations      "},
        {23, "         Cost $ 4.00                   "}}},
      {"pick 4 from race 6",
       Exotic::Pick4,
       6,
       {F("1"), F("A"), F("12"), F("3"), F("1")},
       {{14, "            PICK 4 WAGERING            "},
        {15, "               RACES 6-9               "},
        {16, "             BETS LEFT = 3             "},
        {18, "                                       "},
        {19, "  Numbers 1 To 8 As 135, A For All     "},
        {20, "  R6 [1       ]  R7 [A       ]         "},
        {21, "  R8 [12      ]  R9 [3       ]         "},
        {22, "  Amount $ [1   ]  16 Combinations     "},
        {23, "         Cost $ 16.00                  "}}},
      {"daily double",
       Exotic::DailyDouble,
       3,
       {F("1"), F("2"), F("2")},
       {{14, "         DAILY DOUBLE WAGERING         "},
        {15, "               RACES 3-4               "},
        {20, "  R3 [1       ]  R4 [2       ]         "},
        {21, "                                       "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenTest t;
    GameState gs = RealTrackState(c.race);
    std::pair<int, int> cursor;
    t.screen.onKeyRead = [&] { cursor = {t.screen.WhereX(), t.screen.WhereY()}; };
    testing::Type(t.screen, c.typed);
    // The dialog is called directly here and not through BuyExotic, because the box must be drawn
    // and its right edge recorded before the dialog writes anything.
    DrawBetBox(gs);
    std::vector<std::string> frame;
    for (int row = 13; row <= 24; ++row)
      frame.push_back(t.screen.TextAt(75, row, 1));
    // With no key left for the confirmation, the read throws. That freezes the screen as the
    // player would see it at the question, before any answer could clear it.
    EXPECT_THROW(EnterExoticBet(gs, c.kind), ScriptExhausted);
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(t.screen.TextAt(36, row, 39), text) << "row " << row;
    // Nothing written outside the box's inside: its frame and the menu
    // panel to its left as they were.
    for (int row = 13; row <= 24; ++row) {
      EXPECT_EQ(t.screen.TextAt(75, row, 1), frame[static_cast<std::size_t>(row - 13)]) << row;
      EXPECT_EQ(t.screen.TextAt(1, row, 34), std::string(34, ' ')) << row;
    }
    // The last key read was the confirmation's, with the cursor between its brackets. A dialog
    // stuck in an earlier field would also run out of keys, and this tells the two apart.
    EXPECT_EQ(cursor, (std::pair{63, 24}));
  }
}

// The in-race tickets go with each race; the daily double and pick tickets
// live on until their legs are run.
TEST(ExoticBets, ANewRaceEmptiesThisRacesTicketsAndKeepsTheLiveOnes) {
  testing::ScreenTest t;
  GameState gs = RealTrackState();
  BuyExotic(gs, t.screen, Exotic::Quinella, {K("S"), F("1"), F("2"), F("2"), K("Y")});
  BuyExotic(gs, t.screen, Exotic::Pick3, {F("1"), F("2"), F("3"), F("1"), K("Y")});
  // A copy, to compare with after the reset; a reference would follow whatever happens to the
  // slot.
  const ExoticTicket live = gs.liveTicket[1];
  // The race number moves on before the tables are reset, as the limit checked at the end counts
  // tickets by their first race.
  gs.raceNumber = 2;
  ResetBetTables(gs);
  EXPECT_EQ(gs.exoticTicketCount, 0);
  // The slot itself must be back to an empty ticket, not merely hidden behind a count of 0.
  EXPECT_TRUE(SameTicket(gs.exoticTicket[1], ExoticTicket{}));
  ASSERT_EQ(gs.liveTicketCount, 1);
  EXPECT_TRUE(SameTicket(gs.liveTicket[1], live));
  // The pick 3 bought in race 1 is still live but does not use up race 2's allowance.
  EXPECT_EQ(ExoticBetsLeft(gs, 1, Exotic::Pick3), EXOTIC_BETS_PER_KIND);
}

}  // namespace
}  // namespace torvale

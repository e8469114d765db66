// The win, place and show dialogs, with the combined bets on one horse
// (win & place; win, place & show; place & show). A combined bet buys one
// ticket of each kind it names, all at the same stake.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/bet_dialog.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

enum Kind { WIN, PLACE, SHOW, KINDS };
using Kinds = std::bitset<KINDS>;
constexpr unsigned long long WIN_TICKET = 1u << WIN, PLACE_TICKET = 1u << PLACE,
                             SHOW_TICKET = 1u << SHOW;

// Where each kind keeps its tickets, its counter and its pool.
struct KindTables {
  Table<PerPlayer<std::int16_t>, STRAIGHT_SLOTS> Tickets::*horse;
  Table<PerPlayer<double>, STRAIGHT_SLOTS> Tickets::*amount;
  PerPlayer<std::int16_t> Tickets::*left;
  void (*addMoney)(const Settings&, Tote&, int, double);
  std::string_view usedAll;          // the kind's own dialog
  std::string_view usedAllCombined;  // a combined bet that needs the kind
};

const std::array<KindTables, KINDS> KIND_TABLES = {{
    {&Tickets::winTicketHorse, &Tickets::winTicketAmount, &Tickets::winBetsLeft, AddWinMoney,
     "You Have Used All Your Win Bets", ""},
    {&Tickets::placeTicketHorse, &Tickets::placeTicketAmount, &Tickets::placeBetsLeft,
     AddPlaceMoney, "You Have Used All Your Place Bets", "You Have Used All Your Place Bets"},
    {&Tickets::showTicketHorse, &Tickets::showTicketAmount, &Tickets::showBetsLeft, AddShowMoney,
     "You Have Used All Your Show Bets", "You Have Used All Your Shows Bets"},
}};

struct KindChoice {
  char key;  // '\0': no such choice
  Kinds kinds;
};

struct StraightDialog {
  Kind own;
  std::string_view title;
  int titleColumn;
  std::array<std::string_view, 3> kindMenu;  // rows 18..20; none for show
  std::array<KindChoice, 3> choices;
};

constexpr StraightDialog WIN_DIALOG = {
    WIN,
    "WIN WAGERING",
    49,
    {"<W> WIN", "<P> WIN & PLACE        [ ]", "<S> WIN, PLACE & SHOW"},
    {{{'W', Kinds(WIN_TICKET)},
      {'P', Kinds(WIN_TICKET | PLACE_TICKET)},
      {'S', Kinds(WIN_TICKET | PLACE_TICKET | SHOW_TICKET)}}},
};
constexpr StraightDialog PLACE_DIALOG = {
    PLACE,
    "PLACE WAGERING",
    48,
    {"<P> PLACE", "<S> PLACE & SHOW       [ ]", ""},
    {{{'P', Kinds(PLACE_TICKET)}, {'S', Kinds(PLACE_TICKET | SHOW_TICKET)}, {'\0', Kinds()}}},
};
constexpr StraightDialog SHOW_DIALOG = {SHOW, "SHOW WAGERING", 48, {"", "", ""}, {}};

// The kinds of bet the player chose, or none when the key is not one of
// the dialog's (or a combined bet finds a kind used up).
Kinds ChooseKinds(const Settings& settings, const Tickets& tickets, int p,
                  const StraightDialog& d) {
  if (d.kindMenu[0].empty()) return Kinds().set(d.own);
  InColour(settings, colour::LABEL);
  for (int i = 0; i < 3; ++i)
    if (!d.kindMenu[i].empty()) WriteAt(40, 18 + i, d.kindMenu[i]);
  const char k = ReadEchoedKey(64, 19);
  SetTextColor(colour::TEXT);
  Kinds kinds;
  for (const KindChoice& c : d.choices)
    if (c.key != '\0' && c.key == k) kinds = c.kinds;
  if (kinds.none()) return kinds;
  // A combined bet needs a ticket of every other kind it names.
  for (Kind other : {PLACE, SHOW}) {
    if (other == d.own || !kinds.test(other)) continue;
    if ((tickets.*KIND_TABLES[other].left)[p] <= 0) {
      ShowNoTicketsLeft(settings, 40, 22, KIND_TABLES[other].usedAllCombined);
      return Kinds();
    }
  }
  return kinds;
}

// A ticket of each kind chosen, in the kind's next slot down, the debit,
// then the pools.
void SellStraight(const Settings& settings, Players& players, Tickets& tickets, Tote& tote, int p,
                  Kinds kinds, int horse, int stake) {
  for (int k = WIN; k < KINDS; ++k) {
    if (!kinds.test(static_cast<std::size_t>(k))) continue;
    const KindTables& t = KIND_TABLES[k];
    std::int16_t& left = (tickets.*t.left)[p];
    (tickets.*t.horse)[left][p] = static_cast<std::int16_t>(horse);
    (tickets.*t.amount)[left][p] = stake;
    --left;
  }
  players.bankroll[p] -= static_cast<double>(stake) * static_cast<double>(kinds.count());
  for (int k = WIN; k < KINDS; ++k)
    if (kinds.test(static_cast<std::size_t>(k)))
      KIND_TABLES[k].addMoney(settings, tote, horse, stake);
}

void RunStraightDialog(GameState& gs, const StraightDialog& d) {
  const int p = gs.currentPlayer;
  const KindTables& own = KIND_TABLES[d.own];
  InColour(gs, colour::HEADING);
  WriteAt(d.titleColumn, 14, d.title);
  InColour(gs, colour::TITLE);
  WriteAt(49, 16, "BETS LEFT = " + Num((gs.*own.left)[p]));
  if ((gs.*own.left)[p] <= 0) {
    ShowNoTicketsLeft(gs, 40, 22, own.usedAll);
    return;
  }
  // The horse and the stake, each checked as it is typed; Backspace on
  // the empty horse goes back to the kind of bet.
  Kinds kinds;
  std::vector<std::string> typed;
  for (;;) {
    kinds = ChooseKinds(gs, gs, p, d);
    if (kinds.none()) return;
    SetTextColor(colour::TEXT);
    WriteAt(41, 22, "HORSE # [ ]  Amount $ [    ]");
    typed.assign(2, "");
    const FieldsEnd end =
        ReadBetFields(gs,
                      {{50, HORSE_FIELD_WIDTH, HorseRefusal},
                       {64, AMOUNT_FIELD_WIDTH,
                        [](std::string_view text) { return StakeRefusal(text, MIN_STAKE); }}},
                      typed);
    if (end == FieldsEnd::LEFT) return;
    if (end == FieldsEnd::TYPED) break;
    ClearColumns(22, 36, 74);
  }
  const int horse = FieldValue(typed[0]);
  const int stake = FieldValue(typed[1]);
  const double cost = static_cast<double>(stake) * static_cast<double>(kinds.count());
  if (!Confirmed(gs, gs.screen, "Confirm [Y/N] ?  [ ]", cost)) return;
  // Only the money is left to the confirmation: the fields took nothing else.
  if (!Affordable(gs, p, cost)) return RefuseForMoney(gs, gs.screen);

  SellStraight(gs, gs, gs, gs, p, kinds, horse, stake);
}

}  // namespace

void EnterWinBet(GameState& gs) { RunStraightDialog(gs, WIN_DIALOG); }
void EnterPlaceBet(GameState& gs) { RunStraightDialog(gs, PLACE_DIALOG); }
void EnterShowBet(GameState& gs) { RunStraightDialog(gs, SHOW_DIALOG); }

}  // namespace torvale

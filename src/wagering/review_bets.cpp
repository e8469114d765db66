// The review of the current player's tickets: exactas by slot, then the
// win, place and show tickets in the order they were bought, with what
// they stake in all. Before the race a ticket can be taken back there, as
// at a track's window: its stake comes back in full, out of the pools, and
// its kind may be bought again.
#include <string>
#include <vector>

#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

using StraightHorses = Table<PerPlayer<std::int16_t>, STRAIGHT_SLOTS>;
using StraightAmounts = Table<PerPlayer<double>, STRAIGHT_SLOTS>;

struct StraightKind {
  std::string_view label;
  StraightHorses Tickets::*horse;
  StraightAmounts Tickets::*amount;
  PerPlayer<std::int16_t> Tickets::*left;
  void (*addMoney)(const Settings&, Tote&, int, double);
};
constexpr StraightKind STRAIGHT_KINDS[] = {
    {"WIN          ", &Tickets::winTicketHorse, &Tickets::winTicketAmount, &Tickets::winBetsLeft,
     AddWinMoney},
    {"PLACE        ", &Tickets::placeTicketHorse, &Tickets::placeTicketAmount,
     &Tickets::placeBetsLeft, AddPlaceMoney},
    {"SHOW         ", &Tickets::showTicketHorse, &Tickets::showTicketAmount, &Tickets::showBetsLeft,
     AddShowMoney},
};

// A ticket as listed: an exacta (kind nullptr) or a straight kind's, and
// its slot.
struct Listed {
  const StraightKind* kind;
  int slot;
};

// Straight tickets fill slot 2 first, so slot 2 is the first bought.
std::vector<Listed> ListedTickets(const Tickets& tickets, int p) {
  std::vector<Listed> listed;
  for (int k = 1; k <= EXACTA_SLOTS; ++k)
    if (tickets.exactaTicketFirst[k][p] > 0) listed.push_back({nullptr, k});
  for (const StraightKind& kind : STRAIGHT_KINDS)
    for (int k = STRAIGHT_SLOTS; k >= 1; --k)
      if ((tickets.*kind.horse)[k][p] > 0) listed.push_back({&kind, k});
  return listed;
}

double StakeOf(const Tickets& tickets, int p, const Listed& t) {
  return t.kind == nullptr ? tickets.exactaTicketAmount[t.slot][p]
                           : (tickets.*t.kind->amount)[t.slot][p];
}

std::string TicketLine(const Tickets& tickets, int p, const Listed& t) {
  if (t.kind == nullptr) {
    return "EXACTA     " + Num(tickets.exactaTicketFirst[t.slot][p]) + " & " +
           Num(tickets.exactaTicketSecond[t.slot][p]) + "    " +
           Money(StakeOf(tickets, p, t), money::STAKE);
  }
  return std::string(t.kind->label) + Num((tickets.*t.kind->horse)[t.slot][p]) + "      " +
         Money(StakeOf(tickets, p, t), money::STAKE);
}

// The exactas left close up from slot 1, as if bought in their order, so
// that the next one sold takes the first free slot.
void CancelExacta(const Settings& settings, Players& players, Tickets& tickets, Tote& tote, int p,
                  int slot) {
  const double stake = tickets.exactaTicketAmount[slot][p];
  AddExactaMoney(settings, tote, tickets.exactaTicketFirst[slot][p],
                 tickets.exactaTicketSecond[slot][p], -stake);
  int kept = 0;
  for (int k = 1; k <= EXACTA_SLOTS; ++k) {
    if (k == slot || tickets.exactaTicketFirst[k][p] <= 0) continue;
    ++kept;
    tickets.exactaTicketFirst[kept][p] = tickets.exactaTicketFirst[k][p];
    tickets.exactaTicketSecond[kept][p] = tickets.exactaTicketSecond[k][p];
    tickets.exactaTicketAmount[kept][p] = tickets.exactaTicketAmount[k][p];
  }
  for (int k = kept + 1; k <= EXACTA_SLOTS; ++k) {
    tickets.exactaTicketFirst[k][p] = tickets.exactaTicketSecond[k][p] = 0;
    tickets.exactaTicketAmount[k][p] = 0.0;
  }
  tickets.exactaNextSlot[p] = static_cast<std::int16_t>(kept + 1);
  tickets.exactaBetsLeft[p] = static_cast<std::int16_t>(EXACTA_SLOTS - kept);
  players.bankroll[p] += stake;
}

// The straight ticket left of the kind moves to slot 2, the first bought.
void CancelStraight(const Settings& settings, Players& players, Tickets& tickets, Tote& tote, int p,
                    const StraightKind& kind, int slot) {
  auto& horse = tickets.*kind.horse;
  auto& amount = tickets.*kind.amount;
  const double stake = amount[slot][p];
  kind.addMoney(settings, tote, horse[slot][p], -stake);
  if (slot == 2) {
    horse[2][p] = horse[1][p];
    amount[2][p] = amount[1][p];
  }
  horse[1][p] = 0;
  amount[1][p] = 0.0;
  (tickets.*kind.left)[p] = static_cast<std::int16_t>(horse[2][p] > 0 ? 1 : 2);
  players.bankroll[p] += stake;
}

// The list from row 13 at column 44, each ticket's key at column 40, and
// the total on row 14 under the heading.
// The wager options give way to the cancel's lines once there is a ticket
// to cancel (`cancelShown`), and not before.
std::vector<Listed> ShowTickets(const Settings& settings, const Players& players,
                                const Tickets& tickets, ScreenScratch& screen, int p,
                                bool& cancelShown) {
  for (int row = 13; row <= SCREEN_ROWS; ++row)
    ClearColumns(row, 36, SCREEN_COLUMNS);
  const std::vector<Listed> listed = ListedTickets(tickets, p);
  double total = 0.0;
  int row = 13;
  for (std::size_t i = 0; i < listed.size(); ++i, ++row) {
    InColour(settings, colour::LABEL);
    WriteAt(40, row, std::string("<") + static_cast<char>('A' + i) + ">");
    SetTextColor(colour::TEXT);
    WriteAt(44, row, TicketLine(tickets, p, listed[i]));
    total += StakeOf(tickets, p, listed[i]);
  }
  InColour(settings, colour::TITLE);
  WriteAt(5, 14, "Total Staked $ " + Real(total, 9, 2));
  ShowAvailable(players, screen, p);
  if (!listed.empty()) cancelShown = true;
  if (cancelShown)
    for (int r = 19; r <= 24; ++r)
      ClearColumns(r, 1, 34);
  if (!listed.empty()) {
    InColour(settings, colour::LABEL);
    WriteAt(5, 19, "CANCEL A TICKET");
    const char last = static_cast<char>('A' + listed.size() - 1);
    WriteAt(5, 20,
            listed.size() == 1 ? std::string("<A>  Stake Back In Full")
                               : std::string("<A> To <") + last + ">  Stake Back In Full");
  }
  SetTextColor(colour::TEXT);
  return listed;
}

}  // namespace

void ReviewBets(GameState& gs) {
  const int p = gs.currentPlayer;
  InColour(gs, colour::HEADING);
  ClearColumns(25, 1, SCREEN_COLUMNS);
  ClearColumns(13, 5, SCREEN_COLUMNS);
  WriteAt(5, 13, "REVIEW YOUR BETS");
  SetTextColor(colour::TEXT);

  bool cancelShown = false;
  for (;;) {
    const std::vector<Listed> tickets = ShowTickets(gs, gs, gs, gs.screen, p, cancelShown);
    InColour(gs, colour::TITLE);
    SetCursorVisible(false);
    WriteAt(5, 25, "Press <Any> Key To Continue");
    GotoXY(33, 25);
    const char k = UpperCase(ReadKey());
    const std::size_t pick = static_cast<std::size_t>(k - 'A');
    if (k < 'A' || pick >= tickets.size()) break;
    // A letter of the list asks before the ticket goes: any other answer
    // keeps it.
    InColour(gs, colour::TITLE);
    WriteAt(5, 22, std::string("Cancel Ticket ") + k + " ?  <Y/N>");
    GotoXY(30, 22);
    if (UpperCase(ReadKey()) != 'Y') continue;
    const Listed& t = tickets[pick];
    if (t.kind == nullptr) {
      CancelExacta(gs, gs, gs, gs, p, t.slot);
    } else {
      CancelStraight(gs, gs, gs, gs, p, *t.kind, t.slot);
    }
  }
  // The menu panel comes back over the review's own lines.
  ClearColumns(14, 1, 34);
  if (cancelShown)
    for (int row = 19; row <= 24; ++row)
      ClearColumns(row, 1, 34);
  SetTextColor(colour::TEXT);
  SetCursorVisible(true);
}

}  // namespace torvale

// The review of the current player's tickets: exactas by slot, then the
// win, place and show tickets in the order they were bought, then on the
// real track his trifecta, superfecta and quinella tickets and his daily
// double and pick tickets with their races, with what they stake in all. Before the race a ticket
// can be taken back there, as at a track's window: its stake comes back in full, out of the pools,
// and its kind may be bought again.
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
// its slot; or a real-track ticket (exotic) and its place in this race's
// tickets or, live, in the daily double and pick tickets. A live ticket
// of an earlier race has run a leg already and cannot be taken back.
struct Listed {
  const StraightKind* kind;
  int slot;
  const ExoticTicket* exotic = nullptr;
  bool live = false;
  bool cancellable = true;
};

// Straight tickets fill slot 2 first, so slot 2 is the first bought.
std::vector<Listed> ListedTickets(const GameState& gs, int p) {
  std::vector<Listed> listed;
  for (int k = 1; k <= EXACTA_SLOTS; ++k)
    if (gs.exactaTicketFirst[k][p] > 0) listed.push_back({nullptr, k});
  for (const StraightKind& kind : STRAIGHT_KINDS)
    for (int k = STRAIGHT_SLOTS; k >= 1; --k)
      if ((gs.*kind.horse)[k][p] > 0) listed.push_back({&kind, k});
  for (int k = 1; k <= gs.exoticTicketCount; ++k)
    if (gs.exoticTicket[k].player == p) listed.push_back({nullptr, k, &gs.exoticTicket[k]});
  for (int k = 1; k <= gs.liveTicketCount; ++k) {
    const ExoticTicket& t = gs.liveTicket[k];
    if (t.player == p) listed.push_back({nullptr, k, &t, true, t.firstRace == gs.raceNumber});
  }
  return listed;
}

double StakeOf(const Tickets& tickets, int p, const Listed& t) {
  if (t.exotic != nullptr) return TicketCost(*t.exotic);
  return t.kind == nullptr ? tickets.exactaTicketAmount[t.slot][p]
                           : (tickets.*t.kind->amount)[t.slot][p];
}

// A real-track ticket takes two rows: its kind (and races) with its cost
// where the others' stakes are, and its horses under it.
constexpr int EXOTIC_ROWS = 2;
constexpr std::size_t KIND_WIDTH = 20;
int RowsOf(const Listed& t) { return t.exotic != nullptr ? EXOTIC_ROWS : 1; }

std::string TicketLine(const Tickets& tickets, int p, const Listed& t) {
  if (t.exotic != nullptr) {
    const ExoticTicket& e = *t.exotic;
    std::string kind(ExoticTitle(e.kind));
    if (SpansRaces(e.kind))
      kind += " R" + Num(e.firstRace) + "-" + Num(LastLeg(e.kind, e.firstRace));
    kind.resize(KIND_WIDTH, ' ');
    return kind + Money(StakeOf(tickets, p, t), money::STAKE);
  }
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

// The tickets after it close up, so that the table stays in the order
// they were bought.
void CancelExotic(GameState& gs, int p, const Listed& t) {
  auto& table = t.live ? gs.liveTicket : gs.exoticTicket;
  std::int16_t& count = t.live ? gs.liveTicketCount : gs.exoticTicketCount;
  const ExoticTicket ticket = table[t.slot];
  for (int k = t.slot; k < count; ++k)
    table[k] = table[k + 1];
  table[count] = ExoticTicket{};
  --count;
  AddExoticMoney(gs, ticket.kind, -TicketCost(ticket));
  gs.bankroll[p] += TicketCost(ticket);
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

// The pages of the list: one, however long, while the player has only
// win, place, show and exacta tickets; with the real track's tickets, as
// many as keep each within rows 13 to 24.
constexpr int PAGE_ROWS = 12;
std::vector<std::vector<Listed>> Pages(const std::vector<Listed>& listed) {
  bool exotic = false;
  for (const Listed& t : listed)
    exotic = exotic || t.exotic != nullptr;
  if (!exotic) return {listed};
  std::vector<std::vector<Listed>> pages(1);
  int rows = 0;
  for (const Listed& t : listed) {
    if (rows + RowsOf(t) > PAGE_ROWS) {
      pages.emplace_back();
      rows = 0;
    }
    pages.back().push_back(t);
    rows += RowsOf(t);
  }
  return pages;
}

// The page from row 13 at column 44, each ticket's key at column 40 (a
// ticket that cannot be taken back has none), and the total of what can
// on row 14 under the heading.
// The wager options give way to the cancel's lines once there is a ticket
// to cancel (`cancelShown`), and not before.
std::vector<Listed> ShowTickets(const GameState& gs, ScreenScratch& screen, int p, int& page,
                                int& pages, bool& cancelShown) {
  for (int row = 13; row <= SCREEN_ROWS; ++row)
    ClearColumns(row, 36, SCREEN_COLUMNS);
  const std::vector<Listed> all = ListedTickets(gs, p);
  const std::vector<std::vector<Listed>> paged = Pages(all);
  pages = static_cast<int>(paged.size());
  page %= pages;
  double total = 0.0;
  for (const Listed& t : all)
    if (t.cancellable) total += StakeOf(gs, p, t);
  std::vector<Listed> listed;
  int row = 13;
  for (const Listed& t : paged[static_cast<std::size_t>(page)]) {
    if (t.cancellable) {
      InColour(gs, colour::LABEL);
      WriteAt(40, row, std::string("<") + static_cast<char>('A' + listed.size()) + ">");
      listed.push_back(t);
    }
    SetTextColor(colour::TEXT);
    WriteAt(44, row, TicketLine(gs, p, t));
    if (t.exotic != nullptr) WriteAt(48, row + 1, ExoticHorses(*t.exotic));
    row += RowsOf(t);
  }
  InColour(gs, colour::TITLE);
  WriteAt(5, 14, "Total Staked $ " + Real(total, 9, 2));
  ShowAvailable(gs, screen, p);
  if (!all.empty()) cancelShown = true;
  if (cancelShown)
    for (int r = 19; r <= 24; ++r)
      ClearColumns(r, 1, 34);
  InColour(gs, colour::LABEL);
  if (!listed.empty()) {
    WriteAt(5, 19, "CANCEL A TICKET");
    const char last = static_cast<char>('A' + listed.size() - 1);
    WriteAt(5, 20,
            listed.size() == 1 ? std::string("<A>  Stake Back In Full")
                               : std::string("<A> To <") + last + ">  Stake Back In Full");
  }
  if (pages > 1) WriteAt(5, 21, "<+> Next Page  (" + Num(page + 1) + " Of " + Num(pages) + ")");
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
  int page = 0, pages = 1;
  for (;;) {
    const std::vector<Listed> tickets = ShowTickets(gs, gs.screen, p, page, pages, cancelShown);
    InColour(gs, colour::TITLE);
    SetCursorVisible(false);
    WriteAt(5, 25, "Press <Any> Key To Continue");
    GotoXY(33, 25);
    const char k = UpperCase(ReadKey());
    if (k == '+' && pages > 1) {
      ++page;
      continue;
    }
    const std::size_t pick = static_cast<std::size_t>(k - 'A');
    if (k < 'A' || pick >= tickets.size()) break;
    // A letter of the list asks before the ticket goes: any other answer
    // keeps it.
    InColour(gs, colour::TITLE);
    WriteAt(5, 22, std::string("Cancel Ticket ") + k + " ?  <Y/N>");
    GotoXY(30, 22);
    if (UpperCase(ReadKey()) != 'Y') continue;
    const Listed& t = tickets[pick];
    if (t.exotic != nullptr) {
      CancelExotic(gs, p, t);
    } else if (t.kind == nullptr) {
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

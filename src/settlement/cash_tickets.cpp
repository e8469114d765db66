// Cashing the tickets: every player is paid once per race, the bankroll is
// held at the floor by a loan or pays loans back from above it, and each
// player's screen lists the tickets and what they returned.
#include <string>
#include <string_view>
#include <vector>

#include "settlement/exotic_tickets.h"
#include "settlement/settlement.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

constexpr std::string_view CASH_BAR =
    " <ANY> Next Player   <X> Player Standings / Next Race   <R> Payoffs / Results  ";
constexpr int CASH_BAR_CURSOR = 71;
// The tickets take rows 4 on, the totals and the bankroll the six rows
// after them: a page holds what leaves them above the key bar.
constexpr std::size_t PAGE_ROWS = 15;
// A page of several, at the right of the heading, short of the last
// column (a row written to its end would carry the cursor past the next).
constexpr std::size_t PAGE_COLUMN = 57;
// What a ticket of the new kinds holds beyond one combination, right of
// what it won.
constexpr std::size_t DETAIL_COLUMN = 58;
// The widest horses' text the ticket column takes; a longer one has its
// own row under the ticket.
constexpr std::size_t TICKET_COLUMN_WIDTH = 8;

// Official position 1..3 of horse h, or 0 when it was not in the money.
int PaidPlace(const TodaysRace& todaysRace, int h) {
  for (int k = 1; k <= 3; ++k) {
    if (todaysRace.finishOrder[k] == h) return k;
  }
  return 0;
}

// The bankroll after the floor or the repayment, from the bankroll and loans
// as the returns left them. The ticket screen shows the same rule on the
// saved values, so the two can never disagree.
struct Adjusted {
  double bankroll;
  double borrowed;
};
Adjusted AdjustBankroll(double bankroll, double borrowed) {
  if (bankroll < BANKROLL_FLOOR) {
    borrowed += BANKROLL_FLOOR - bankroll;
    bankroll = BANKROLL_FLOOR;
  }
  // The starting stake is counted as a loan but never paid back.
  if (bankroll > BANKROLL_FLOOR && borrowed > STARTING_STAKE) {
    const double owed = borrowed - STARTING_STAKE;
    const double surplus = bankroll - BANKROLL_FLOOR;
    if (owed > surplus) {
      borrowed -= surplus;
      bankroll = BANKROLL_FLOOR;
    } else {
      bankroll -= owed;
      borrowed = STARTING_STAKE;
    }
  }
  return {bankroll, borrowed};
}

// A ticket as the screen lists it and the settlement pays it.
struct Ticket {
  TicketKind kind;
  int first;
  int second;
  double stake;
};

// The player's non-empty tickets: the exacta slots first, then win, place
// and show.
template <class Visit>
void ForEachTicket(const Tickets& tickets, int p, Visit visit) {
  for (int k = 1; k <= 7; ++k) {
    if (tickets.exactaTicketFirst[k][p] != 0) {
      visit(Ticket{TicketKind::Exacta, tickets.exactaTicketFirst[k][p],
                   tickets.exactaTicketSecond[k][p], tickets.exactaTicketAmount[k][p]});
    }
  }
  for (int k = 1; k <= 2; ++k) {
    if (tickets.winTicketHorse[k][p] != 0)
      visit(
          Ticket{TicketKind::Win, tickets.winTicketHorse[k][p], 0, tickets.winTicketAmount[k][p]});
  }
  for (int k = 1; k <= 2; ++k) {
    if (tickets.placeTicketHorse[k][p] != 0)
      visit(Ticket{TicketKind::Place, tickets.placeTicketHorse[k][p], 0,
                   tickets.placeTicketAmount[k][p]});
  }
  for (int k = 1; k <= 2; ++k) {
    if (tickets.showTicketHorse[k][p] != 0)
      visit(Ticket{TicketKind::Show, tickets.showTicketHorse[k][p], 0,
                   tickets.showTicketAmount[k][p]});
  }
}

double Returned(const TodaysRace& todaysRace, const Results& results, const Ticket& t) {
  return TicketReturn(todaysRace, results, t.kind, t.first, t.second, t.stake);
}

std::string TicketText(const Ticket& t) {
  switch (t.kind) {
    case TicketKind::Exacta:
      return "EXACTA     " + Num(t.first) + " & " + Num(t.second) + "    " +
             Money(t.stake, money::AMOUNT);
    case TicketKind::Win:
      return "WIN          " + Num(t.first) + "      " + Money(t.stake, money::AMOUNT);
    case TicketKind::Place:
      return "PLACE        " + Num(t.first) + "      " + Money(t.stake, money::AMOUNT);
    case TicketKind::Show:
      break;
  }
  return "SHOW         " + Num(t.first) + "      " + Money(t.stake, money::AMOUNT);
}

// A ticket's rows on the screen, each a run of texts in their colours.
struct Piece {
  int colour;
  std::string text;
};
using Row = std::vector<Piece>;
using Entry = std::vector<Row>;

// What a ticket won, after its amount: the same words for every kind.
void AddOutcome(Row& row, double back) {
  if (back > 0) {
    row.push_back({colour::HEADING, "    WON        " + Money(back, money::AMOUNT)});
  } else {
    row.push_back({colour::TEXT, "        LOST"});
  }
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The horses a place (or leg) takes, ALL for the whole field.
std::string PlaceText(std::uint8_t picks) {
  return picks == (1u << FIELD_SIZE) - 1 ? "ALL" : PlaceHorses(picks, "");
}

// A ticket of the new kinds: the kind, its horses (or BOX or WHEEL, with
// the horses on a row of their own when they are more than the column
// takes), its cost and what it won; how many combinations at what stake
// where it holds several; and for a daily double or pick paid this race
// each leg's race, its winner and whether the ticket had him.
Entry ExoticRows(const GameState& gs, const ExoticEntry& e) {
  const ExoticTicket& t = e.ticket;
  const TicketShape shape = ShapeOf(t);
  std::string horses = shape == TicketShape::Box ? "BOX " + PlaceText(t.picks[0]) : "";
  for (int i = 0; shape != TicketShape::Box && i < ExoticPicks(t.kind); ++i)
    horses += (i > 0 ? "-" : "") + PlaceText(t.picks[i]);
  std::string column = horses;
  const bool ownRow = horses.size() > TICKET_COLUMN_WIDTH;
  if (ownRow && shape == TicketShape::Box) {
    column = "BOX";
    horses = PlaceText(t.picks[0]);  // under the BOX it belongs to
  } else if (ownRow) {
    column = "WHEEL";
  }

  Row first = {{colour::TEXT, Padded(std::string(ExoticLabel(t.kind)), 11) + Padded(column, 9) +
                                  Money(TicketCost(t), money::AMOUNT)}};
  if (e.running) {
    first.push_back({colour::TEXT, "    RUNS TO RACE " + Num(LastLeg(t))});
  } else {
    AddOutcome(first, e.returned);
  }
  const int combos = ComboCount(t);
  if (combos > 1) {
    std::size_t width = 0;
    for (const Piece& piece : first)
      width += piece.text.size();
    const std::size_t gap = width + 1 < DETAIL_COLUMN ? DETAIL_COLUMN - 1 - width : 1;
    first.push_back({colour::TEXT,
                     std::string(gap, ' ') + Num(combos) + " x " + Money(t.stake, money::FIGURE)});
  }
  Entry entry = {first};
  if (ownRow) entry.push_back({{colour::TEXT, std::string(11, ' ') + horses}});
  if (SpansRaces(t.kind) && !e.running) {
    const Combo& winners = gs.exoticWinners[ExoticIndex(t.kind)];
    std::string legs(11, ' ');
    for (int i = 0; i < ExoticPicks(t.kind); ++i) {
      if (i > 0) legs += "  ";
      legs += "RACE " + Num(t.firstRace + i) + " #" + Num(winners[i]) +
              (Takes(t.picks[i], winners[i]) ? " WON" : " LOST");
    }
    entry.push_back({{colour::LABEL, legs}});
  }
  return entry;
}

// Player p's tickets as the screen lists them.
std::vector<Entry> TicketEntries(const GameState& gs, int p) {
  std::vector<Entry> entries;
  ForEachTicket(gs, p, [&](const Ticket& t) {
    Row row = {{colour::TEXT, TicketText(t)}};
    AddOutcome(row, Returned(gs, gs, t));
    entries.push_back({row});
  });
  ForEachExoticTicket(gs, p, [&](const ExoticEntry& e) { entries.push_back(ExoticRows(gs, e)); });
  return entries;
}

// The entries each page starts at, an entry never split over two pages.
std::vector<std::size_t> PageStarts(const std::vector<Entry>& entries) {
  std::vector<std::size_t> starts = {0};
  std::size_t rows = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (rows + entries[i].size() > PAGE_ROWS) {
      starts.push_back(i);
      rows = 0;
    }
    rows += entries[i].size();
  }
  return starts;
}

// Page `page` (1 on) of player p's screen; how many pages it has. The
// player counts as shown once his last page is.
int ShowPlayerTickets(GameState& gs, int p, int page) {
  SetCursorVisible(false);
  const double wagered = gs.raceStartBankroll[p] - (gs.bankrollBeforeAdjust[p] - gs.amountWon[p]);
  const double profit = gs.amountWon[p] - wagered;
  gs.raceProfit[p][gs.raceNumber] = profit;
  const std::vector<Entry> entries = TicketEntries(gs, p);
  const std::vector<std::size_t> starts = PageStarts(entries);
  const int pages = static_cast<int>(starts.size());
  if (page > pages) page = pages;
  const bool last = page == pages;
  if (last && gs.cashScreensShown < gs.playerCount) ++gs.cashScreensShown;

  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  ClearScreen();
  GotoXY(1, 1);
  InColour(gs, colour::TITLE);
  WriteLine("CASH YOUR TICKETS...     PLAYER # " + Num(p) + ".  " + gs.playerInitials[p].str() +
            "     Starting BankRoll " + Money(gs.raceStartBankroll[p], money::AMOUNT));
  WriteLine("");
  InColour(gs, colour::LABEL);
  std::string heading = "BET TYPE   TICKET   BET AMOUNT   WON/LOST   AMOUNT WON";
  if (pages > 1) {
    heading = Padded(heading, PAGE_COLUMN - 1) + "Page " + Num(page) + " of " + Num(pages) +
              (last ? "" : "  <ANY> More");
  }
  WriteLine(heading);
  const std::size_t end = last ? entries.size() : starts[page];
  for (std::size_t i = starts[page - 1]; i < end; ++i) {
    for (const Row& row : entries[i]) {
      for (const Piece& piece : row) {
        InColour(gs, piece.colour);
        Write(piece.text);
      }
      WriteLine("");
    }
  }
  WriteLine("");
  InColour(gs, colour::LABEL);
  WriteLine("     Amount Wagered " + Money(wagered, money::AMOUNT) + "    Amount Won " +
            Money(gs.amountWon[p], money::AMOUNT) + "    PROFIT " + Money(profit, money::AMOUNT));
  WriteLine("");
  InColour(gs, colour::HEADING);
  WriteLine("                                                 Current Bankroll " +
            Money(gs.bankrollBeforeAdjust[p], money::AMOUNT));
  const double before = gs.bankrollBeforeAdjust[p];
  const double owedBefore = gs.borrowedBeforeAdjust[p];
  if (before < BANKROLL_FLOOR) {
    WriteLine("");
    WriteLine("                                    Adjusting Current Bankroll To " +
              Money(BANKROLL_FLOOR, money::AMOUNT));
  }
  if (before > BANKROLL_FLOOR && owedBefore > STARTING_STAKE) {
    WriteLine("");
    WriteLine("    Amount Borrowed " + Money(owedBefore - STARTING_STAKE, money::AMOUNT) +
              "      Adjusting Current Bankroll To " +
              Money(AdjustBankroll(before, owedBefore).bankroll, money::AMOUNT));
  }
  if (last) gs.currentPlayer = static_cast<std::int16_t>(p < gs.playerCount ? p + 1 : 1);
  return pages;
}

}  // namespace

double TicketReturn(const TodaysRace& todaysRace, const Results& results, TicketKind kind,
                    int first, int second, double stake) {
  const int place = PaidPlace(todaysRace, first);
  switch (kind) {
    case TicketKind::Win:
      return place == 1 ? stake / 2 * results.winPayoff : 0.0;
    case TicketKind::Place:
      if (place == 1) return stake / 2 * results.placePayoffFirst;
      if (place == 2) return stake / 2 * results.placePayoffSecond;
      return 0.0;
    case TicketKind::Show:
      if (place == 1) return stake / 2 * results.showPayoffFirst;
      if (place == 2) return stake / 2 * results.showPayoffSecond;
      if (place == 3) return stake / 2 * results.showPayoffThird;
      return 0.0;
    case TicketKind::Exacta:
      break;
  }
  const bool hit = first == todaysRace.finishOrder[1] && second == todaysRace.finishOrder[2];
  return hit ? stake / 5 * results.exactaPayoff : 0.0;
}

void SettleRace(GameState& gs) {
  for (int p = 1; p <= gs.playerCount; ++p) {
    ForEachTicket(gs, p, [&](const Ticket& t) { gs.amountWon[p] += Returned(gs, gs, t); });
    // The real track's new kinds: this race's, and the daily doubles and
    // picks whose last leg it was, paid here and nowhere else.
    ForEachExoticTicket(gs, p, [&](const ExoticEntry& e) { gs.amountWon[p] += e.returned; });
    gs.bankroll[p] += gs.amountWon[p];
    gs.bankrollBeforeAdjust[p] = gs.bankroll[p];
    gs.borrowedBeforeAdjust[p] = gs.borrowed[p];
    const Adjusted after = AdjustBankroll(gs.bankroll[p], gs.borrowed[p]);
    gs.bankroll[p] = after.bankroll;
    gs.borrowed[p] = after.borrowed;
  }
  gs.currentPlayer = 1;
}

int CashTickets(GameState& gs) {
  // A day without players has nothing to cash.
  if (gs.playerCount == 0) return ACTION_GO_ON;
  if (gs.cashScreensShown == 0) SettleRace(gs);
  int p = gs.currentPlayer;
  int page = 1;
  for (;;) {
    const int pages = ShowPlayerTickets(gs, p, page);
    const char key = ReadKeyBar(gs, gs.screen, CASH_BAR, CASH_BAR_CURSOR);
    // Every player sees his screen, every page of it, before the game
    // moves on.
    const bool allShown = gs.cashScreensShown >= gs.playerCount;
    if (key == 'R' && allShown) return ACTION_BACK_TO_RESULTS;
    if (key == 'X' && allShown) return ACTION_GO_ON;
    if (page < pages) {
      ++page;
      continue;
    }
    page = 1;
    p = (key == 'R' || key == 'X') ? gs.cashScreensShown + 1 : gs.currentPlayer;
  }
}

}  // namespace torvale

// Cashing the tickets: every player is paid once per race, the bankroll is
// held at the floor by a loan or pays loans back from above it, and each
// player's screen lists the tickets and what they returned.
#include <string>
#include <string_view>

#include "settlement/settlement.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

constexpr std::string_view CASH_BAR =
    " <ANY> Next Player   <X> Player Standings / Next Race   <R> Payoffs / Results  ";
constexpr int CASH_BAR_CURSOR = 71;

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

void ShowPlayerTickets(GameState& gs, int p) {
  SetCursorVisible(false);
  const double wagered = gs.raceStartBankroll[p] - (gs.bankrollBeforeAdjust[p] - gs.amountWon[p]);
  const double profit = gs.amountWon[p] - wagered;
  gs.raceProfit[p][gs.raceNumber] = profit;
  if (gs.cashScreensShown < gs.playerCount) ++gs.cashScreensShown;

  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  ClearScreen();
  GotoXY(1, 1);
  InColour(gs, colour::TITLE);
  WriteLine("CASH YOUR TICKETS...     PLAYER # " + Num(p) + ".  " + gs.playerInitials[p].str() +
            "     Starting BankRoll " + Money(gs.raceStartBankroll[p], money::AMOUNT));
  WriteLine("");
  InColour(gs, colour::LABEL);
  WriteLine("BET TYPE   TICKET   BET AMOUNT   WON/LOST   AMOUNT WON");
  ForEachTicket(gs, p, [&](const Ticket& t) {
    InColour(gs, colour::TEXT);
    Write(TicketText(t));
    const double back = Returned(gs, gs, t);
    if (back > 0) {
      InColour(gs, colour::HEADING);
      WriteLine("    WON        " + Money(back, money::AMOUNT));
    } else {
      WriteLine("        LOST");
    }
  });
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
  gs.currentPlayer = static_cast<std::int16_t>(p < gs.playerCount ? p + 1 : 1);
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
  for (;;) {
    ShowPlayerTickets(gs, p);
    const char key = ReadKeyBar(gs, gs.screen, CASH_BAR, CASH_BAR_CURSOR);
    // Every player sees his screen before the game moves on.
    const bool allShown = gs.cashScreensShown >= gs.playerCount;
    if (key == 'R' && allShown) return ACTION_BACK_TO_RESULTS;
    if (key == 'X' && allShown) return ACTION_GO_ON;
    p = (key == 'R' || key == 'X') ? gs.cashScreensShown + 1 : gs.currentPlayer;
  }
}

}  // namespace torvale

// The tote board: the money in every pool and the probable exacta payoffs,
// over the odds line.
#include <algorithm>
#include <string>

#include "shell/colours.h"
#include "shell/console.h"
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

// Row 24, under the exacta's probables: "DD 5:", then each horse of this
// race and what a $2 daily double on 5 and it would pay, columns 2 to 78;
// a payoff of four figures loses its cents to keep the row in its cells.
void ShowDailyDoubleProbables(const Settings& settings, const Chances& chances,
                              const DayProgress& day, const LiveTickets& live) {
  const SpanPool* pool = SecondLegDailyDouble(day, live);
  if (!RulesFor(settings.track).exotics.sold || pool == nullptr) return;
  InColour(settings, colour::HEADING);
  WriteAt(2, 24, "DD " + Num(pool->winners[0]) + ":");
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const double payoff = DailyDoubleProbable(settings, day, live, chances, h);
    InColour(settings, colour::LABEL);
    Write(" " + Num(h));
    SetTextColor(colour::TEXT);
    Write(" " + (payoff < 999.995 ? Real(payoff, 6, 2) : Real(std::min(payoff, 999999.0), 6, 0)));
  }
}

}  // namespace

void ShowToteBoard(const Settings& settings, const Chances& chances, DayProgress& day, Tote& tote,
                   const LiveTickets& live) {
  ClearScreen();
  InColour(settings, colour::TITLE);
  WriteAt(2, 1, "TRACK IS FAST");
  WriteAt(36, 1, "TOTE BOARD");
  WriteAt(71, 1, "RACE " + Num(day.raceNumber));
  SetTextColor(colour::TEXT);

  InColour(settings, colour::LABEL);
  WriteAt(3, 3, "POOL");
  WriteAt(15, 3, "TOTAL");
  for (int h = 1; h <= FIELD_SIZE; ++h)
    WriteAt(27 + 7 * (h - 1), 3, Num(h));
  WriteAt(3, 4, "WIN");
  WriteAt(3, 5, "PLACE");
  WriteAt(3, 6, "SHOW");
  WriteAt(3, 7, "EXACTA");
  SetTextColor(colour::TEXT);

  double winTotal = 0;
  double placeTotal = 0;
  double showTotal = 0;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    const int column = 24 + 7 * (h - 1);
    WriteAt(column, 4, Money(tote.winPool[h], money::POOL));
    WriteAt(column, 5, Money(tote.placePool[h], money::POOL));
    WriteAt(column, 6, Money(tote.showPool[h], money::POOL));
    winTotal += tote.winPool[h];
    placeTotal += tote.placePool[h];
    showTotal += tote.showPool[h];
  }
  double exactaTotal = 0;
  for (int c = 1; c <= EXACTA_PAIRS; ++c)
    exactaTotal += tote.exactaPool[c];
  WriteAt(14, 4, Money(winTotal, money::POOL_TOTAL));
  WriteAt(14, 5, Money(placeTotal, money::POOL_TOTAL));
  WriteAt(14, 6, Money(showTotal, money::POOL_TOTAL));
  WriteAt(14, 7, Money(exactaTotal, money::POOL_TOTAL));

  ClearRows13to25();
  InColour(settings, colour::HEADING);
  WriteAt(27, 13, "Probable $5.00 Exacta Payoffs");
  // One column per first horse, its seven partners below in ExactaIndex
  // order.
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    const int x = 2 + 10 * (i - 1);
    InColour(settings, colour::LABEL);
    WriteAt(x + 1, 15, Num(i) + " With");
    int row = 17;
    for (int j = 1; j <= FIELD_SIZE; ++j) {
      if (j == i) continue;
      InColour(settings, colour::LABEL);
      WriteAt(x, row, Num(j));
      SetTextColor(colour::TEXT);
      Write(" " + Real(ProbableExactaPayoff(tote, ExactaIndex(i, j)), 6, 2));
      ++row;
    }
  }
  ShowDailyDoubleProbables(settings, chances, day, live);

  // The board shows the money as it stood; the odds line below it already
  // has the public's reaction while betting is open.
  if (tote.oddsFinal != 1) UpdateTotePools(settings, chances, day, tote);
  ShowOddsLine(settings, tote);

  InColour(settings, colour::TITLE);
  SetCursorVisible(false);
  WriteAt(29, 25, "Press <ANY> To Continue");
  GotoXY(54, 25);
  ReadKey();
}

}  // namespace torvale

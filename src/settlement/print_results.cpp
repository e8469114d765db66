// The printed race result: the program, the tote board, the probable exacta
// payoffs, the official result and the racing chart, a page a copy.
#include <string>
#include <vector>

#include "settlement/exotic_tickets.h"
#include "settlement/settlement.h"
#include "settlement/settlement_internal.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

// Asks how many copies are wanted, builds the settled race's page once as a list of text lines,
// and sends that list to the printer for each copy. ResultPage reads the finished race from the
// game state and adds lines in printing order; its helpers return one line each, except
// ExoticPayoffLines, which appends to the page itself. The page depends on when it is built:
// PostRaceUpdate adds the race to the career counts printed in the program and, after the day's
// last race, sets the race number to RACES_PER_DAY.
constexpr int COPIES_FIELD = 5;  // characters taken; only the first counts

// 1 or 2 copies, or 0 when the player cancels with C or Escape.
int AskResultCopies(const Settings& settings) {
  // Any answer other than Escape, C, 1 or 2 clears the screen and asks again.
  for (;;) {
    ClearScreen();
    ShowFieldKeys(settings);
    WriteAt(3, 3, "Number of Race Result Copies... 1 or 2 or <C> to Cancel : ");
    SetCursorVisible(true);
    const TypedLine answer = ReadTypedLine(COPIES_FIELD);
    SetCursorVisible(false);
    // Tested before the text, so Escape cancels even after a digit was typed.
    if (answer.end == FieldEnd::ESCAPE) return 0;
    // An empty answer becomes a blank, which keeps text[0] from being read on an empty string and
    // matches no choice.
    const char first = answer.text.empty() ? ' ' : UpperCase(answer.text[0]);
    if (first == 'C') return 0;
    if (first == '1' || first == '2') return first - '0';
  }
}

std::string ProgramHalf(const Card& card, const Tote& tote, int h) {
  return Num(h) + "  " + card.horseName[h] + "  " + tote.morningLineText[h] + "  " +
         Num(card.careerStarts[h]) + " = " + Num(card.careerWins[h]) + " " +
         Num(card.careerPlaces[h]) + " " + Num(card.careerShows[h]);
}

// The total is passed in, not summed from the horses' amounts printed after it.
std::string PoolLine(const char* label, double net, const PerHorse<double>& pool) {
  std::string s = std::string(label) + Money(net, money::POOL_TOTAL) + "   ";
  for (int h = 1; h <= FIELD_SIZE; ++h)
    s += Money(pool[h], money::POOL) + "  ";
  return s;
}

// Line r of the grid: for each first horse i its r-th partner, counting
// 1..8 and passing over i itself.
std::string ExactaGridLine(const Tote& tote, int r) {
  std::string s;
  for (int i = 1; i <= FIELD_SIZE; ++i) {
    // Partners at or above i shift up by one to skip it: for r = 3, horse 1 gets 4, horse 3 gets 4
    // and horse 4 gets 3. With r at most FIELD_SIZE - 1, j never passes FIELD_SIZE.
    const int j = r < i ? r : r + 1;
    if (i > 1) s += "  ";
    s += Num(j) + " " + Real(ProbableExactaPayoff(tote, ExactaIndex(i, j)), 6, 2);
  }
  return s;
}

// The real track's other payoffs, a line each under the exacta's: the
// kind, the combination and the payoff at the exacta's column, and for a
// daily double or pick the races it ran over.
void ExoticPayoffLines(const GameState& gs, std::vector<std::string>& page) {
  for (const Exotic kind : ALL_EXOTICS) {
    const int k = ExoticIndex(kind);
    // A kind without a payoff in this race gets no line.
    if (gs.exoticPayoff[k] <= 0) continue;
    std::string text = std::string(ExoticLabel(kind));
    // Padding to 12 and then 11 characters starts each payoff after 23 characters, whatever the
    // kind; a longer text would be cut.
    text.resize(12, ' ');
    std::string combo = ComboText(kind, gs.exoticWinners[k]);
    combo.resize(11, ' ');
    text += combo + Money(gs.exoticPayoff[k], money::PAYOFF);
    if (SpansRaces(kind)) {
      // The current race is the last leg, so a two-race daily double settled in race 5 prints
      // RACES 4 TO 5.
      const int first = gs.raceNumber - ExoticPicks(kind) + 1;
      text += "   RACES " + Num(first) + " TO " + Num(gs.raceNumber);
    }
    page.push_back(text);
  }
}

std::vector<std::string> ResultPage(const GameState& gs) {
  std::vector<std::string> page;
  const auto line = [&page](std::string text) { page.push_back(std::move(text)); };
  const int a = gs.finishOrder[1];
  const int b = gs.finishOrder[2];
  const int c = gs.finishOrder[3];
  const int d = gs.finishOrder[4];

  line("   DAY " + Num(gs.dayNumber) + "                           PROGRAM         CLASS " +
       std::string(1, gs.raceClass) + "         RACE " + Num(gs.raceNumber));
  line("");
  line("Post       Horses Name       Probable Odds       Record  Races = W P S");
  line("");
  // Two horses share a line, 1 beside 5 down to 4 beside 8, which relies on a field of eight.
  for (int i = 1; i <= 4; ++i)
    line(ProgramHalf(gs, gs, i) + "     " + ProgramHalf(gs, gs, i + 4));

  line("");
  line("TRACK IS FAST                      TOTE BOARD");
  line("");
  std::string heading = "POOL    TOTAL      ";
  std::string odds = "ODDS             ";
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    heading += Num(h) + "      ";
    odds += gs.oddsText[h] + "   ";
  }
  line(heading);
  line(odds);
  line(PoolLine("WIN    ", gs.winPoolNet, gs.winPool));
  line(PoolLine("PLACE  ", gs.placePoolNet, gs.placePool));
  line(PoolLine("SHOW   ", gs.showPoolNet, gs.showPool));
  line("EXACTA " + Money(gs.exactaPoolNet, money::POOL_TOTAL));
  line("");

  line("Probable $5.00 Exacta Payoffs");
  line("");
  std::string with;
  for (int i = 1; i <= FIELD_SIZE; ++i)
    with += Num(i) + " With    ";
  line(with);
  // One row fewer than the field, since a horse has no exacta with itself.
  for (int r = 1; r < FIELD_SIZE; ++r)
    line(ExactaGridLine(gs, r));
  line("");

  std::string order = "THE RACE IS OFFICIAL...                 ORDER OF FINISH  ";
  for (int pos = 1; pos <= FIELD_SIZE; ++pos)
    order += Num(gs.finishOrder[pos]) + " ";
  line(order);
  line("");
  // The three lines step to the right: the winner has win, place and show payoffs, the second
  // horse leaves the win column blank, and the third has show alone. The call phrase is joined on
  // without a space, so it has to bring its own.
  line("WIN     " + Num(a) + "  " + Money(gs.winPayoff, money::PAYOFF) + "  " +
       Money(gs.placePayoffFirst, money::PAYOFF) + "  " + Money(gs.showPayoffFirst, money::PAYOFF) +
       "   " + gs.horseNameTrim[a] + " is the winner" + gs.callPhrase[a]);
  line("PLACE   " + Num(b) + "           " + Money(gs.placePayoffSecond, money::PAYOFF) + "  " +
       Money(gs.showPayoffSecond, money::PAYOFF) + "   " + gs.horseNameTrim[b] + " is second" +
       gs.callPhrase[b]);
  line("SHOW    " + Num(c) + "                    " + Money(gs.showPayoffThird, money::PAYOFF) +
       "   " + gs.horseNameTrim[c] + " is third" + gs.callPhrase[c]);
  line("EXACTA  " + Num(a) + "  &  " + Num(b) + "     " + Money(gs.exactaPayoff, money::PAYOFF) +
       "           " + gs.horseNameTrim[d] + " is fourth");
  if (RulesFor(gs.track).exotics.sold) ExoticPayoffLines(gs, page);
  line("");
  // All three times are taken from the winner's entries.
  line("Winning Time:  " + gs.halfMileTime[a] + "  " + gs.stretchTime[a] + "  " +
       gs.winningTime[a]);
  line("");

  line("RACING CHART");
  line("");
  line("Order Of Finish  Time  Jockey  Lbs  Odds PP Start 1/4  1/2  Far  3/4  Str  Fin");
  line("");
  // Rows go by official place, while h, the horse's number, is also what the PP column prints.
  for (int pos = 1; pos <= FIELD_SIZE; ++pos) {
    const int h = gs.finishOrder[pos];
    line(gs.horseName[h] + "  " + gs.finalTime[h] + "  " + ChartJockey(gs, h) + " " +
         Num(gs.weightCarried[h]) + " " + BoardDecimal(gs.oddsValue[h]) + "  " + Num(h) + "  " +
         ChartCalls(gs, h));
  }
  return page;
}

}  // namespace

void PrintResults(GameState& gs) {
  const int copies = CopiesToPrint([&gs] { return AskResultCopies(gs); });
  if (copies > 0) {
    const std::vector<std::string> page = ResultPage(gs);
    for (int copy = 1; copy <= copies; ++copy) {
      for (const std::string& text : page)
        PrintLine(text);
      // Ends each copy, the last included, so that the next printing starts on a new page.
      PrintFormFeed();
    }
    ShowWherePrinted();
  }
  // Reached after a cancel too: the copies question clears the screen, so the program and odds
  // have to be drawn again either way.
  gs.screen.key = ' ';
  ClearScreen();
  ShowProgram(gs, gs, gs, gs);
  ShowOddsLine(gs, gs);
}

}  // namespace torvale

// The racing chart: every horse in official order with its time, jockey,
// weight, odds and where it stood at each point of call.
#include <string>

#include "settlement/settlement.h"
#include "settlement/settlement_internal.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"

namespace torvale {

std::string ChartCalls(const TodaysRace& todaysRace, int h) {
  std::string s;
  for (int c = 1; c <= CALLS; ++c)
    s += Num(todaysRace.todayCallPos[c][h]) + todaysRace.callMargin[c][h] + " ";
  return s;
}

std::string ChartJockey(const Card& card, int h) { return card.jockeyName[h].str().substr(0, 5); }

void ShowRacingChart(const Settings& settings, const Card& card, const Tote& tote,
                     const TodaysRace& todaysRace) {
  ClearRows13to25();
  InColour(settings, colour::HEADING);
  WriteAt(34, 13, "RACING CHART");
  InColour(settings, colour::LABEL);
  WriteAt(1, 15,
          "Order Of Finish  Time  Jockey Lbs  Odds  PP Start 1/4  1/2  Far  3/4  Str Finish");
  // A horse disqualified at the inquiry stands where the stewards placed
  // it, its finish margin reading "inq".
  for (int pos = 1; pos <= FIELD_SIZE; ++pos) {
    const int h = todaysRace.finishOrder[pos];
    const int row = 16 + pos;
    InColour(settings, colour::TEXT);
    WriteAt(1, row, card.horseName[h]);
    WriteAt(17, row,
            todaysRace.finalTime[h] + "  " + ChartJockey(card, h) + "  " +
                Num(card.weightCarried[h]) + "  " + BoardDecimal(tote.oddsValue[h]));
    GotoXY(43, row);
    WriteHorseNumber(settings, h);
    Write("  ");
    InColour(settings, colour::TEXT);
    Write(ChartCalls(todaysRace, h));
  }
  InColour(settings, colour::TITLE);
  WriteAt(29, 25, "Press <ANY> To Continue");
  ReadKey();
  SetTextColor(colour::TEXT);
}

}  // namespace torvale

// The racing chart: every horse in official order with its time, jockey,
// weight, odds and where it stood at each point of call.
#include <string>

#include "settlement/settlement.h"
#include "settlement/settlement_internal.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "tote/tote.h"

namespace torvale {

std::string ChartCalls(const GameState& gs, int h) {
  std::string s;
  for (int c = 1; c <= CALLS; ++c)
    s += Num(gs.todayCallPos[c][h]) + gs.callMargin[c][h] + " ";
  return s;
}

std::string ChartJockey(const GameState& gs, int h) { return gs.jockeyName[h].str().substr(0, 5); }

void ShowRacingChart(GameState& gs) {
  ClearRows13to25();
  InColour(gs, colour::HEADING);
  WriteAt(34, 13, "RACING CHART");
  InColour(gs, colour::LABEL);
  WriteAt(1, 15,
          "Order Of Finish  Time  Jockey Lbs  Odds  PP Start 1/4  1/2  Far  3/4  Str Finish");
  // A horse disqualified at the inquiry stands where the stewards placed
  // it, its finish margin reading "inq".
  for (int pos = 1; pos <= FIELD_SIZE; ++pos) {
    const int h = gs.finishOrder[pos];
    const int row = 16 + pos;
    InColour(gs, colour::TEXT);
    WriteAt(1, row, gs.horseName[h]);
    WriteAt(17, row,
            gs.finalTime[h] + "  " + ChartJockey(gs, h) + "  " + Num(gs.weightCarried[h]) + "  " +
                BoardDecimal(gs.oddsValue[h]));
    GotoXY(43, row);
    WriteHorseNumber(gs, h);
    Write("  ");
    InColour(gs, colour::TEXT);
    Write(ChartCalls(gs, h));
  }
  InColour(gs, colour::TITLE);
  WriteAt(29, 25, "Press <ANY> To Continue");
  ReadKey();
  SetTextColor(colour::TEXT);
}

}  // namespace torvale

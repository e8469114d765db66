// The results screen: the official order, the payoffs, the first four and
// the winning time, and the hub the players go out from and come back to
// after a race.
#include <string>
#include <string_view>

#include "handicapping/handicapping.h"
#include "race/race.h"
#include "settlement/exotic_tickets.h"
#include "settlement/settlement.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "shell/track_rules.h"
#include "tote/tote.h"

namespace torvale {

namespace {

constexpr std::string_view RESULTS_BAR =
    " <C> Chart  <F> Racing Form  <T> Tote  <P> Print  <X> Cash Tickets / Next Race ";
constexpr int RESULTS_BAR_CURSOR = 46;
// The bar has one column left; the race shown again is offered just above
// it, <V> over <C>, in the bar's colours.
constexpr std::string_view WATCH_AGAIN = " <V> Watch Race Again ";
constexpr int WATCH_AGAIN_ROW = 24;

void WriteIn(const Settings& settings, int colour, std::string_view text) {
  InColour(settings, colour);
  Write(text);
}

void WriteLabelAndHorse(const Settings& settings, int row, std::string_view label, int horse) {
  GotoXY(3, row);
  WriteIn(settings, colour::HEADING, label);
  GotoXY(11, row);
  WriteIn(settings, colour::LIGHT_CYAN, Num(horse));
}

void WritePayoff(const Settings& settings, int column, int row, double amount) {
  GotoXY(column, row);
  WriteIn(settings, colour::TEXT, Money(amount, money::PAYOFF));
}

void WriteFinisher(const Settings& settings, const Card& card, int row, int horse,
                   std::string_view says, std::string_view phrase) {
  GotoXY(43, row);
  WriteIn(settings, colour::LABEL,
          card.horseNameTrim[horse].str() + std::string(says) + std::string(phrase));
}

// The real track's other payoffs: this race's trifecta, superfecta and
// quinella under the fourth horse, at column 43 of rows 22 to 24, each as
// the exacta is written; the daily double and picks this race ended on row
// 14, each in a slot of its own a third of the row wide. A pool that paid
// nothing is left out.
constexpr int EXOTIC_COLUMN = 43;
constexpr int FIRST_EXOTIC_ROW = 22;
constexpr int SPAN_ROW = 14;
constexpr int SPAN_SLOT_COLUMNS[] = {3, 29, 55};
constexpr std::size_t SPAN_SLOT_WIDTH = 26;

void WriteExoticPayoffs(const GameState& gs) {
  int row = FIRST_EXOTIC_ROW;
  int slot = 0;
  for (const Exotic kind : ALL_EXOTICS) {
    const int k = ExoticIndex(kind);
    if (gs.exoticPayoff[k] <= 0) continue;
    const std::string combo = ComboText(kind, gs.exoticWinners[k]);
    if (!SpansRaces(kind)) {
      GotoXY(EXOTIC_COLUMN, row);
      WriteIn(gs, colour::HEADING, ExoticLabel(kind));
      GotoXY(EXOTIC_COLUMN + 12, row);
      WriteIn(gs, colour::LIGHT_CYAN, combo);
      GotoXY(EXOTIC_COLUMN + 21, row);
      WriteIn(gs, colour::TEXT, Money(gs.exoticPayoff[k], money::EXACTA_PAYOFF));
      ++row;
      continue;
    }
    // A slot holds its texts and no more, whatever the payoff's digits.
    std::string label = std::string(ExoticLabel(kind)) + " ";
    std::string payoff = " " + Money(gs.exoticPayoff[k], money::FIGURE);
    const std::size_t room = SPAN_SLOT_WIDTH - 1;
    const std::string all = (label + combo + payoff).substr(0, room);
    GotoXY(SPAN_SLOT_COLUMNS[slot++], SPAN_ROW);
    WriteIn(gs, colour::HEADING, all.substr(0, label.size()));
    if (all.size() > label.size())
      WriteIn(gs, colour::LIGHT_CYAN, all.substr(label.size(), combo.size()));
    if (all.size() > label.size() + combo.size())
      WriteIn(gs, colour::TEXT, all.substr(label.size() + combo.size()));
  }
}

// After the racing form or the tote board took the whole screen.
void RedrawProgramAndOdds(GameState& gs) {
  ClearScreen();
  ShowProgram(gs, gs, gs, gs);
  ShowOddsLine(gs, gs);
}

void OfferWatchAgain(const Settings& settings) {
  GotoXY(1, WATCH_AGAIN_ROW);
  InBackground(settings, colour::KEY_BAR);
  InColour(settings, colour::KEY_BAR_TEXT);
  Write(WATCH_AGAIN);
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
}

// The race as it was first shown, and then the results screen as it was
// left, whatever had been shown on it; what the screens keep between their
// own calls is theirs again too.
void WatchAgain(GameState& gs, const RaceRecord& race) {
  const ScreenScratch kept = gs.screen;
  SaveScreen();
  ShowRaceAgain(gs, race);
  DropTypedAhead();  // as after the race itself
  RestoreScreen();
  gs.screen = kept;
}

}  // namespace

void DrawResultsScreen(GameState& gs) {
  SetCursorVisible(false);
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  ClearRows13to25();
  ComputePayoffs(gs, gs, gs, gs);
  ComputeExoticPayoffs(gs, gs, gs, gs, gs, gs);
  const int a = gs.finishOrder[1];
  const int b = gs.finishOrder[2];
  const int c = gs.finishOrder[3];
  const int d = gs.finishOrder[4];

  GotoXY(3, 13);
  WriteIn(gs, colour::HEADING, "THE RACE IS OFFICIAL...                 ORDER OF FINISH  ");
  for (int k = 1; k <= FIELD_SIZE; ++k) {
    WriteHorseNumber(gs, gs.finishOrder[k]);
    Write(" ");
  }

  WriteLabelAndHorse(gs, 15, "WIN", a);
  WriteLabelAndHorse(gs, 17, "PLACE", b);
  WriteLabelAndHorse(gs, 19, "SHOW", c);
  WritePayoff(gs, 14, 15, gs.winPayoff);
  WritePayoff(gs, 24, 15, gs.placePayoffFirst);
  WritePayoff(gs, 24, 17, gs.placePayoffSecond);
  WritePayoff(gs, 34, 15, gs.showPayoffFirst);
  WritePayoff(gs, 34, 17, gs.showPayoffSecond);
  WritePayoff(gs, 34, 19, gs.showPayoffThird);

  GotoXY(3, 21);
  WriteIn(gs, colour::HEADING, "EXACTA  ");
  WriteIn(gs, colour::LIGHT_CYAN, Num(a));
  WriteIn(gs, colour::HEADING, "  &  ");
  WriteIn(gs, colour::LIGHT_CYAN, Num(b));
  WriteIn(gs, colour::TEXT, "      " + Money(gs.exactaPayoff, money::EXACTA_PAYOFF));

  WriteFinisher(gs, gs, 15, a, " wins", gs.callPhrase[a]);
  WriteFinisher(gs, gs, 17, b, " is second", gs.callPhrase[b]);
  WriteFinisher(gs, gs, 19, c, " is third", gs.callPhrase[c]);
  WriteFinisher(gs, gs, 21, d, " is fourth.", "");

  GotoXY(3, 23);
  WriteIn(gs, colour::LABEL,
          "Winning Time:  " + gs.halfMileTime[a].str() + "  " + gs.stretchTime[a].str() + "  " +
              gs.winningTime[a].str());
  if (RulesFor(gs.track).exotics.sold) WriteExoticPayoffs(gs);
}

void ShowOfficialResults(GameState& gs, const RaceRecord* race) {
  // Keys pressed while the horses ran were meant for the race (or were
  // impatience); the results are read before anyone moves on from them.
  DropTypedAhead();
  // The race starts the count too; the results come once per race, so the
  // first X settles the race whatever ran before.
  gs.cashScreensShown = 0;
  gs.currentPlayer = 1;
  gs.resultsAction = ACTION_GO_ON;
  const auto draw = [&] {
    DrawResultsScreen(gs);
    if (race != nullptr) OfferWatchAgain(gs);
  };
  draw();
  for (;;) {
    switch (ReadKeyBar(gs, gs.screen, RESULTS_BAR, RESULTS_BAR_CURSOR)) {
      case 'C':
        ShowRacingChart(gs, gs, gs, gs);
        draw();
        break;
      case 'P':
        PrintResults(gs);  // leaves the program and the odds line redrawn
        draw();
        break;
      case 'F':
        HandicappingScreens(gs);
        RedrawProgramAndOdds(gs);
        draw();
        break;
      case 'T':
        ShowToteBoard(gs, gs, gs, gs);
        RedrawProgramAndOdds(gs);
        draw();
        break;
      case 'V':
        if (race != nullptr) WatchAgain(gs, *race);
        break;
      case 'X':
        gs.resultsAction = CashTickets(gs);
        if (gs.resultsAction == ACTION_GO_ON) gs.resultsAction = ShowStandings(gs);
        if (gs.resultsAction != ACTION_BACK_TO_RESULTS) return;
        RedrawProgramAndOdds(gs);
        draw();
        break;
      default:  // the bar is written again and another key read
        break;
    }
  }
}

}  // namespace torvale

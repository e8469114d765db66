// The betting stage: the program and the odds line on top, the wager menu
// of the player whose turn it is below, until the last player starts the
// race. Every refresh of the odds lets the public bet again.
#include <functional>
#include <string>

#include "handicapping/handicapping.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "shell/sound.h"
#include "tote/tote.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

constexpr std::string_view KEY_BAR =
    " Select  [ ]  <F> Racing Form & Data Files  <T> Tote Board  <*> To Begin Race  ";
constexpr int KEY_COLUMN = 11;

// The real track's other bets, beside the menu's own options: each kind's
// key and where its line goes (rows 19 to 24 end by column 34).
struct ExoticOption {
  char key;
  Exotic kind;
  int column, row;
  std::string_view text;
};
constexpr ExoticOption EXOTIC_OPTIONS[] = {
    {'D', Exotic::DailyDouble, 19, 19, "<D> Daily Double"},
    {'3', Exotic::Pick3, 24, 20, "<3> Pick 3"},
    {'4', Exotic::Pick4, 24, 21, "<4> Pick 4"},
    {'I', Exotic::Trifecta, 21, 22, "<I> Trifecta"},
    {'U', Exotic::Superfecta, 21, 23, "<U> Superfecta"},
    {'Q', Exotic::Quinella, 21, 24, "<Q> Quinella"},
};

void DrawMenuPanel(const Settings& settings, const Players& players, const Turns& turns,
                   ScreenScratch& screen) {
  const int p = turns.currentPlayer;
  InColour(settings, colour::HEADING);
  WriteAt(5, 13, "PLACE YOUR BETS       ");
  InColour(settings, colour::TITLE);
  // Initials shorter than three would leave the last player's showing.
  std::string initials = players.playerInitials[p].str();
  initials.resize(3, ' ');
  WriteAt(5, 15, "Player  " + Num(p) + ".  " + initials);
  ShowAvailable(players, screen, p);
  InColour(settings, colour::LABEL);
  WriteAt(5, 19, "WAGER OPTIONS");
  WriteAt(5, 20, "<E> xacta");
  WriteAt(16, 20, "<W> in");
  WriteAt(5, 21, "<P> lace");
  WriteAt(16, 21, "<S> how");
  WriteAt(5, 22, "<N> ext Player");
  WriteAt(5, 23, "<R> eview Bets");
  // The key bar is full; the help is offered with the options.
  WriteAt(5, 24, "<?> Help");
  if (RulesFor(settings.track).exotics.sold)
    for (const ExoticOption& option : EXOTIC_OPTIONS)
      WriteAt(option.column, option.row, option.text);
}

// The real track's option of a key, or nullptr.
const ExoticOption* ExoticOptionOf(const Settings& settings, char key) {
  if (!RulesFor(settings.track).exotics.sold) return nullptr;
  for (const ExoticOption& option : EXOTIC_OPTIONS)
    if (option.key == key) return &option;
  return nullptr;
}

// Rows 13..24 from column 35: where the dialogs and the review write.
void ClearRightPanel() {
  for (int row = 13; row <= 24; ++row)
    ClearColumns(row, 35, SCREEN_COLUMNS);
}

// After the racing form or the tote board: the whole screen again, with
// the odds the public has moved meanwhile.
void RedrawCardAndOdds(const Settings& settings, const Card& card, const Chances& chances,
                       DayProgress& day, Tote& tote) {
  ClearScreen();
  ShowProgram(settings, day, card, tote);
  UpdateTotePools(settings, chances, day, tote);
  ShowOddsLine(settings, tote);
}

void NextPlayer(const Players& players, Turns& turns) {
  turns.currentPlayer = static_cast<std::int16_t>(turns.currentPlayer % players.playerCount + 1);
  ++turns.turnsTaken;
}

void RunBetDialog(GameState& gs, const std::function<void(GameState&)>& dialog) {
  DrawBetBox(gs);
  dialog(gs);
  SetCursorVisible(true);
  ClearRightPanel();
}

}  // namespace

void ShowAvailable(const Players& players, ScreenScratch& screen, int p) {
  screen.bankrollText[p] = Real(players.bankroll[p], 9, 2);
  WriteAt(5, 17, "$ " + screen.bankrollText[p] + " Avaliable");
}

void RunBettingStage(GameState& gs) {
  ClearScreen();
  gs.turnsTaken = 1;
  gs.bettingClosed = 0;
  gs.oddsFinal = 0;
  gs.postTimeMinutes = static_cast<std::int16_t>(gs.playerCount + 1);
  gs.currentPlayer = 1;
  ShowProgram(gs, gs, gs, gs);
  UpdateTotePools(gs, gs, gs, gs);
  ShowOddsLine(gs, gs);

  while (gs.bettingClosed != 1) {
    DrawMenuPanel(gs, gs, gs, gs.screen);
    const char key = ReadKeyBar(gs, gs.screen, KEY_BAR, KEY_COLUMN);
    switch (key) {
      case 'F':
        HandicappingScreens(gs);
        RedrawCardAndOdds(gs, gs, gs, gs, gs);
        break;
      case 'T':
        ShowToteBoard(gs, gs, gs, gs, gs);
        RedrawCardAndOdds(gs, gs, gs, gs, gs);
        break;
      case 'O':  // not on the menu: the odds again, with fresh public money
        UpdateTotePools(gs, gs, gs, gs);
        ShowOddsLine(gs, gs);
        break;
      case '?':
      case 'H':
        ShowWagerHelp(gs, gs.screen);
        break;
      case 'R':
        ReviewBets(gs);
        ClearRightPanel();
        break;
      case 'E':
        RunBetDialog(gs, EnterExactaBet);
        break;
      case 'W':
        RunBetDialog(gs, EnterWinBet);
        break;
      case 'P':
        RunBetDialog(gs, EnterPlaceBet);
        break;
      case 'S':
        RunBetDialog(gs, EnterShowBet);
        break;
      case 'N':
        NextPlayer(gs, gs);
        break;
      case '*':
        // Nobody is asked whether he has bet: once every player has had a
        // turn, the next * starts the race, whoever presses it.
        if (gs.turnsTaken < gs.playerCount) {
          NextPlayer(gs, gs);
        } else {
          gs.bettingClosed = 1;
          gs.oddsFinal = 1;
        }
        break;
      default:
        if (const ExoticOption* option = ExoticOptionOf(gs, key)) {
          RunBetDialog(gs, [option](GameState& g) { EnterExoticBet(g, option->kind); });
          break;
        }
        Beep();
        ClearRightPanel();
        break;
    }
  }
}

}  // namespace torvale

// The bet box and what every bet dialog shares: typed fields, the kind and
// confirmation keys, the money check and the refusal messages.
#include "wagering/bet_dialog.h"

#include <string>

#include "shell/colours.h"
#include "shell/console.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

constexpr int BOX_LEFT = 35, BOX_RIGHT = 75, BOX_TOP = 13, BOX_BOTTOM = 25;
constexpr int MESSAGE_MS = 2000;

}  // namespace

void DrawBetBox(const GameState& gs) {
  ClearColumns(25, 1, SCREEN_COLUMNS);
  InColour(gs, colour::LABEL);
  DrawFrame(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
}

void ShowBetError(const GameState& gs) {
  SetCursorVisible(false);
  InColour(gs, colour::WARNING);
  if (gs.screen.betErrorKind == 'E') WriteAt(37, 24, " Error In Betting...    Try Again...  ");
  if (gs.screen.betErrorKind == 'M') WriteAt(37, 24, "    Not Enough Money Available...    ");
  Delay(MESSAGE_MS);
}

// Every field starts at 0, so an empty one reads as 0 too.
int ReadHorseField(int column, int row) {
  return FieldNumber(ReadField(column, row, HORSE_FIELD_WIDTH), 0);
}

int ReadAmountField(int column, int row) {
  return FieldNumber(ReadField(column, row, AMOUNT_FIELD_WIDTH), 0);
}

char ReadEchoedKey(int column, int row) {
  GotoXY(column, row);
  const char k = UpperCase(ReadKey());
  // Enter, Escape and the keys without a character must not move the
  // cursor or leave a control byte in the box.
  const char shown = static_cast<unsigned char>(k) < 32 ? ' ' : k;
  WriteAt(column, row, std::string(1, shown));
  return k;
}

bool Confirmed(GameState& gs, std::string_view prompt, double cost) {
  InColour(gs, colour::TITLE);
  // A box, a wheel or a combined bet costs its stake once a ticket: the
  // player sees the whole before he says yes.
  WriteAt(45, 23, "Cost $ " + Real(cost, 1, 2));
  WriteAt(45, 24, prompt);
  GotoXY(63, 24);
  gs.screen.answerKey = UpperCase(ReadKey());
  if (gs.screen.answerKey != 'Y') return false;
  gs.screen.betErrorKind = 'E';
  return true;
}

void ShowNoTicketsLeft(const GameState& gs, int column, int row, std::string_view message,
                       int waitColumn, int waitRow) {
  SetCursorVisible(false);
  InColour(gs, colour::WARNING);
  WriteAt(column, row, message);
  if (waitColumn > 0) GotoXY(waitColumn, waitRow);
  Delay(MESSAGE_MS);
}

bool Affordable(const GameState& gs, int p, double cost) {
  return cost <= gs.bankroll[p] + OVERDRAFT_ALLOWED;
}

void RefuseBet(GameState& gs, bool forMoney) {
  if (forMoney) gs.screen.betErrorKind = 'M';
  ShowBetError(gs);
}

}  // namespace torvale

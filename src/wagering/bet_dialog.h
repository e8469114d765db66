// What the bet dialogs share: their fields, answers, checks and messages.
#pragma once

#include <string_view>

#include "shell/game_state.h"

namespace torvale {

inline constexpr int HORSE_FIELD_WIDTH = 1;
inline constexpr int AMOUNT_FIELD_WIDTH = 4;

// A typed horse or amount field at (column, row); 0 unless the text begins
// with a number.
int ReadHorseField(int column, int row);
int ReadAmountField(int column, int row);
// One key at (column, row), upper-cased and echoed there (a key with no
// character of its own echoes as a blank).
char ReadEchoedKey(int column, int row);
// The confirmation on row 24, with what the bet costs (every ticket it buys
// at its stake) just above it; true only for Y.
bool Confirmed(GameState& gs, std::string_view prompt, double cost);
// A refusal for want of tickets: the message in 12, the cursor hidden, two
// seconds (with the cursor at waitColumn, waitRow when one is given).
void ShowNoTicketsLeft(const GameState& gs, int column, int row, std::string_view message,
                       int waitColumn = 0, int waitRow = 0);
// The money check of every bet: a cost up to a dollar above the bankroll
// is allowed.
bool Affordable(const GameState& gs, int p, double cost);
// A refusal: the money mark when `forMoney`, the message, then back.
void RefuseBet(GameState& gs, bool forMoney = false);

}  // namespace torvale

// What the bet dialogs share: their fields, answers, checks and messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/game_state.h"

namespace torvale {

inline constexpr int HORSE_FIELD_WIDTH = 1;
inline constexpr int AMOUNT_FIELD_WIDTH = 4;

// A typed field of a dialog (row 22 unless it says): where it starts, how many characters
// it takes, and what it refuses: the line that says what is allowed, or
// nothing when the text is taken.
struct BetField {
  int column;
  int width;
  std::function<std::string(std::string_view text)> refusal;
  bool upperCased = false;  // a letter is taken and shown upper-cased
  int row = 22;             // the real track's dialogs ask a horse a place above the stake
};
enum class FieldsEnd { TYPED, LEFT, BACK };
// The fields typed in their order into `texts` (one a field, kept across
// calls). A text refused is answered at once by its line in 12 on row 23,
// the field emptied and asked again, the other fields kept; Backspace on
// an empty field goes back to the one before (BACK from the first), Escape
// leaves (LEFT).
FieldsEnd ReadBetFields(const Settings& settings, const std::vector<BetField>& fields,
                        std::vector<std::string>& texts);
// What the fields refuse. A horse: one of the field. A stake: whole dollars
// from `minimum` to MAX_STAKE.
std::string HorseRefusal(std::string_view text);
std::string StakeRefusal(std::string_view text, int minimum);
inline constexpr std::string_view TWO_HORSES = "Two Different Horses";
// A horse that is none of the others typed (fields `others` of `typed`),
// or, when it may be, nothing.
BetField OtherHorse(int column, const std::vector<std::string>& typed,
                    std::vector<std::size_t> others, bool mayBeEmpty = false);
// The number a field took (a field checked already).
int FieldValue(std::string_view text);
// One key at (column, row), upper-cased and echoed there (a key with no
// character of its own echoes as a blank).
char ReadEchoedKey(int column, int row);
// The confirmation on row 24, with what the bet costs (every ticket it buys
// at its stake) just above it; true only for Y.
bool Confirmed(const Settings& settings, ScreenScratch& screen, std::string_view prompt,
               double cost);
// A refusal for want of tickets: the message in 12, the cursor hidden, two
// seconds (with the cursor at waitColumn, waitRow when one is given).
void ShowNoTicketsLeft(const Settings& settings, int column, int row, std::string_view message,
                       int waitColumn = 0, int waitRow = 0);
// The money check of every bet: a cost up to a dollar above the bankroll
// is allowed.
bool Affordable(const Players& players, int p, double cost);
// The refusal of a bet the bankroll cannot pay: the money mark, the
// message, then back. Every other fault is refused in its field.
void RefuseForMoney(const Settings& settings, ScreenScratch& screen);

}  // namespace torvale

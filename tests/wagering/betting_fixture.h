// A card ready for betting: pools with round figures, the players with
// their money and empty tickets, and a way to type into a bet dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "wagering/wagering.h"

namespace torvale::testing {

// `players` players "AAA", "BBB", ... with $1000 each, race 1 of day 1;
// every win pool 100, place 50, show 40, exacta 10, no net money yet.
GameState BettingState(int players = 1, char colorMonitor = 'Y');

// What a player types into a dialog, in order: single keys (the kind, the
// confirmation) and typed fields (ended by Enter).
struct Typed {
  bool field;
  std::string text;
};
inline Typed K(std::string keys) { return {false, std::move(keys)}; }
inline Typed F(std::string line) { return {true, std::move(line)}; }
void Type(VirtualConsole& screen, const std::vector<Typed>& typed);

// A refusal message seen during a wait of the dialog.
struct Shown {
  int column, row;
  std::string text;
  int colour;
  bool cursorVisible;
  int ms;
};

// Two seconds of this message in 12, with the cursor hidden, and no other.
void ExpectOneMessage(const std::vector<Shown>& shown, const std::string& text);

inline const std::string ERROR_TEXT = " Error In Betting...    Try Again...  ";
inline const std::string MONEY_TEXT = "    Not Enough Money Available...    ";
// The two texts differ in length; 38 columns read take in the shorter one's
// blank after it.
inline const std::string MONEY_TEXT_38 = MONEY_TEXT + " ";

// Runs one dialog in its bet box for the current player with what is
// typed, and returns what was on screen at each wait. A dialog that asks
// for more than was typed fails the test.
std::vector<Shown> RunDialog(GameState& gs, VirtualConsole& screen,
                             const std::function<void(GameState&)>& dialog,
                             const std::vector<Typed>& typed, int messageColumn, int messageRow,
                             int messageLength);

}  // namespace torvale::testing

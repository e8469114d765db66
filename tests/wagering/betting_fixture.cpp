/*
 * Builds a race card with known pools, money and empty tickets, and drives one bet dialog from a
 * typed script. The script is queued before the dialog starts, and a hook on the console's delays
 * records the message area at each wait. A test then compares those records with the one refusal
 * it expects, or with none. A script that is too short or too long fails the test, so a dialog
 * can't drift out of step with its input unnoticed.
 */
#include "wagering/betting_fixture.h"

#include <gtest/gtest.h>

#include "tote/tote.h"

namespace torvale::testing {

GameState BettingState(int players, char colorMonitor) {
  GameState gs = MakeGameState(colorMonitor);
  gs.raceNumber = 1;
  gs.raceClass = 'C';
  gs.playerCount = static_cast<std::int16_t>(players);
  for (int p = 1; p <= players; ++p) {
    gs.playerInitials[p] = std::string(3, static_cast<char>('A' + p - 1));
    gs.playerRecordNo[p] = static_cast<std::int16_t>(4 + p);
    gs.bankroll[p] = gs.borrowed[p] = 1000.0;
  }
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.horseName[h] = "Horse " + std::to_string(h) + std::string(8, ' ');
    gs.winPool[h] = 100;
    gs.placePool[h] = 50;
    gs.showPool[h] = 40;
    gs.toteRating[h] = 30;
  }
  gs.exactaPool.Fill(10);
  ComputeOdds(gs, gs);
  // The morning line is a copy of the opening odds, so it has to follow ComputeOdds, which in turn
  // needs the pools filled.
  for (int h = 1; h <= FIELD_SIZE; ++h)
    gs.morningLineText[h] = gs.oddsText[h];
  // Comes after the bankrolls and the race number, because at race 1 the reset copies each
  // bankroll into the day's starting money.
  ResetBetTables(gs);
  return gs;
}

void Type(VirtualConsole& screen, const std::vector<Typed>& typed) {
  for (const Typed& t : typed) {
    if (t.field) {
      screen.Line(t.text);
    } else {
      screen.Keys(t.text);
    }
  }
}

void ExpectOneMessage(const std::vector<Shown>& shown, const std::string& text) {
  // ASSERT leaves this helper when the count is wrong, so shown[0] is not read from an empty
  // vector.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, text);
  EXPECT_EQ(shown[0].colour, 12);
  EXPECT_FALSE(shown[0].cursorVisible);
  EXPECT_EQ(shown[0].ms, 2000);
}

std::vector<Shown> RunDialog(GameState& gs, VirtualConsole& screen,
                             const std::function<void(GameState&)>& dialog,
                             const std::vector<Typed>& typed, int messageColumn, int messageRow,
                             int messageLength) {
  std::vector<Shown> shown;
  screen.onDelay = [&](int ms) {
    shown.push_back({messageColumn, messageRow,
                     screen.TextAt(messageColumn, messageRow, messageLength),
                     screen.ColourAt(messageColumn, messageRow), screen.cursorVisible(), ms});
  };
  Type(screen, typed);
  DrawBetBox(gs);
  try {
    dialog(gs);
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "the dialog asked for more than was typed";
  }
  EXPECT_EQ(screen.keysLeft(), 0u) << "the dialog ended before all was typed";
  // The hook holds references to this function's locals and must not outlive the call.
  screen.onDelay = nullptr;
  return shown;
}

}  // namespace torvale::testing

// A race that is over: an official order, final odds and pools, names and
// times, for the results, cashing and standings tests.
#pragma once

#include <initializer_list>

#include "platform/virtual_console.h"
#include "settlement/settlement.h"
#include "shell/game_state.h"

namespace torvale::testing {

// Finish 3, 5, 1, 8, 2, 4, 6, 7. The pools give easy payoffs: win 4.5 to
// one ($11.00), place $3.40 and $6.00, show $4.00, $3.00 and $2.60, the
// exacta 3-5 at 9.5 to one ($52.50). One player, "ABC", with $1000.
GameState RaceOverState(char colorMonitor = 'Y');

// Player p as the race set-up left him, before any bet.
void SetPlayer(GameState& gs, int p, const char* initials, double bankroll, double borrowed);
// A ticket in player p's next free slot of its kind, its stake taken off
// the bankroll as the betting does.
void BuyTicket(GameState& gs, int p, TicketKind kind, int first, double stake, int second = 0);

// A real-track daily double or pick ticket of player 1: the horses it takes
// in each leg, at `stake` a combination (its first race is the buyer's).
ExoticTicket SpanTicket(Exotic kind, std::initializer_list<std::initializer_list<int>> legs,
                        double stake);

// A fresh data set in the data folder for day `day`, with a new player in
// record `recordNo` of the player file; the state holds him as player 1.
GameState DayWithANewPlayer(std::int16_t day, const char* initials, int recordNo);

// A race over and not yet recorded: day 3 with a new player `initials` in
// record `recordNo`, its card set up and run to the finish (as
// RunToTheFinish below), the player's bankroll $1125.50 after it.
GameState ARaceToRecord(const char* initials, int recordNo);

// Runs the post-race update of `gs` in a child process that dies with
// SIGKILL right after its write `step` (as journal::SetWriteHook counts
// them); a fatal test failure when it ends otherwise.
void PostRaceUpdateKilledAt(const GameState& gs, int step);

// Today's running values of a card, as a race leaves them: horse h finishes
// (h + raceNumber - 1) mod 8 + 1; made-up calls, lengths, times and ratings
// (60 + h); horse 2 the favourite at "1.5^", the others at " 9.0".
void RunToTheFinish(GameState& gs);

// The colour a screen test expects in one cell.
struct CellColour {
  int column, row, colour;
};
void ExpectColours(const VirtualConsole& screen, std::initializer_list<CellColour> cells);
// Every cell that shows a character on rows from..to is in 14 on 0, as a
// monochrome screen has it; the number of such cells.
int ExpectAllInTheScreensColour(const VirtualConsole& screen, int fromRow, int toRow);

}  // namespace torvale::testing

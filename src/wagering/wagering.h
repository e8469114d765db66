// Wagering: the players' bet tables, the betting stage with its wager
// menu, and the bet dialogs that sell win, place, show and exacta tickets
// (and on the real track trifecta, superfecta, quinella, daily double and
// pick tickets).
//
// Tickets are kept per player in fixed slots (two of each straight kind,
// seven exactas); a horse of 0 marks an empty slot. The real track's other
// tickets are kept in the order they are bought, every player's together:
// this race's in Tickets, the daily double and picks in LiveTickets. The
// settlement reads them after the race and nothing changes them once
// betting is closed.
#pragma once

#include <string>
#include <string_view>

#include "shell/game_state.h"

namespace torvale {

inline constexpr int STRAIGHT_SLOTS = 2;  // win, place and show tickets each
inline constexpr int EXACTA_SLOTS = 7;
inline constexpr double MAX_STAKE = 1000.0;
// The least stake of a win, place or show ticket, and of an exacta.
inline constexpr int MIN_STAKE = 2;
inline constexpr int MIN_EXACTA_STAKE = 5;
// A bet may cost up to this much more than the bankroll holds.
inline constexpr double OVERDRAFT_ALLOWED = 1.00;

// The real track's other wagers (shell/wagers.h): how many tickets of
// each kind a player may buy before a race, and the least stake of a
// combination, the unit the kind is paid on.
inline constexpr int EXOTIC_BETS_PER_KIND = 3;
int ExoticMinStake(Exotic kind);
// The race of a ticket's last leg (its only race for one race's finish).
constexpr int LastLeg(Exotic kind, int firstRace) {
  return SpansRaces(kind) ? firstRace + ExoticPicks(kind) - 1 : firstRace;
}
// The tickets of `kind` player p may still buy before this race.
int ExoticBetsLeft(const GameState& gs, int p, Exotic kind);
// The horses a ticket takes, place by place (or leg by leg): "3/1245/A",
// A for the whole field; a box as "BOX 1234".
std::string ExoticHorses(const ExoticTicket& ticket);
// The kind as the dialogs and the review name it: "DAILY DOUBLE".
std::string_view ExoticTitle(Exotic kind);

// Empties every player's tickets and resets the counters for a new race.
void ResetBetTables(GameState& gs);
// The betting stage; returns when betting is closed.
void RunBettingStage(GameState& gs);
// The current player's tickets and their total, listed until a key is
// pressed; the key of a ticket, then Y, cancels it with its stake back.
void ReviewBets(GameState& gs);
// What player p has to bet with, on row 17 of the menu panel (in the
// colour the panel is in).
void ShowAvailable(const Players& players, ScreenScratch& screen, int p);
// The help page over the wager menu (keys ? and H): the bets, what they
// pay and cost, the limits and the keys; any key puts the menu back as it
// was.
void ShowWagerHelp(const Settings& settings, ScreenScratch& screen);

// The bet dialogs, run inside the bet box for the current player. Each
// either changes nothing (cancelled or refused, leaving betErrorKind) or
// writes its tickets, debits the bankroll and adds its stakes to the pools.
void EnterExactaBet(GameState& gs);
void EnterWinBet(GameState& gs);
void EnterPlaceBet(GameState& gs);
void EnterShowBet(GameState& gs);
// The real track's trifecta, superfecta, quinella, daily double, pick 3
// and pick 4: the kind's forms, the horses of each place or leg, the stake
// of a combination, then the combinations and the cost to confirm.
void EnterExoticBet(GameState& gs, Exotic kind);

// The frame the dialogs write in: columns 35..75, rows 13..25.
void DrawBetBox(const Settings& settings);
// The message of the last refusal (betErrorKind), for two seconds.
void ShowBetError(const Settings& settings, const ScreenScratch& screen);

}  // namespace torvale

// The tote: the odds ladder, the pools with their public money, and the
// program, odds line and tote board screens.
//
// Every price of the game comes from the pools: ComputeOdds turns the win
// pool into each horse's odds, the probable exacta payoffs and (later) the
// official payoffs read the pools directly.
#pragma once

#include "shell/game_state.h"

namespace torvale {

inline constexpr double ODDS_MIN = 0.1;
inline constexpr double ODDS_MAX = 99.9;

// --- Odds ------------------------------------------------------------------
// oddsValue, oddsText and oddsDecimalText of all eight horses from winPool
// and winPoolNet. Leaves morningLineText alone.
void ComputeOdds(GameState& gs);

// --- Pools -----------------------------------------------------------------
// An ordered pair of different horses as 1..56: (1,2) = 1, (1,8) = 7,
// (2,1) = 8, (8,7) = 56.
int ExactaIndex(int i, int j);
// nearest(10 x) / 10.
double RoundToTenth(double x);

// Resets and seeds every pool for a new card, then the odds and the
// morning line.
void SeedTotePools(GameState& gs);
// One portion of public money on every pool, then ComputeOdds. With betting
// closed (bettingClosed = 1) it is the late surge of the race start.
void UpdateTotePools(GameState& gs);
void AddWinMoney(GameState& gs, int h, double amount);
void AddPlaceMoney(GameState& gs, int h, double amount);
void AddShowMoney(GameState& gs, int h, double amount);
void AddExactaMoney(GameState& gs, int i, int j, double amount);
// The $5 return the pair with index c would pay now.
double ProbableExactaPayoff(const GameState& gs, int c);

// --- Screens -----------------------------------------------------------
void ShowProgram(GameState& gs);    // rows 1..8
void ShowOddsLine(GameState& gs);   // rows 9..12
void ShowToteBoard(GameState& gs);  // the whole screen, until a key

}  // namespace torvale

// The real track's tote: a public whose money follows the horses' chances
// (winChance and the others, estimated at the card), as a real crowd's does.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// How much money the race draws, as a share of an everyday race's: more for
// a better class, a later race, the day's feature and an open field, and a
// random stray of its own (one draw from the day's stream).
double PoolSize(const Card& card, const Chances& chances, DayProgress& day);

// The win crowd's view: each horse's share of its money, the chance with
// the favourite-longshot bias (sums to 1).
PerHorse<double> CrowdWinView(const Chances& chances);
// How much more than its chance to win the crowd bets a horse: about 1 for
// a contender, more the longer the shot.
double CrowdWeight(double chance);

// The opening crowd money of the other pools of the race (exotic_pools.cpp)
// as their shares of the win pool's `winPool`, the players' none; all 0 where
// the track sells none.
void SeedExoticPools(const Settings& settings, Tote& tote, double winPool);
// Every other pool's crowd money grown by `factor`, as the win pool grows.
void GrowExoticPools(Tote& tote, double factor);

// The opening money of every pool, the odds and the morning line. The
// crowd's view of each horse is its chance, flattened the way real bettors
// flatten it (they back long shots beyond their chances and favourites
// short of theirs), blurred by each bettor's own opinion, and shared with a
// few who back a horse for its name or its colours.
void SeedRealMarket(const Settings& settings, const Card& card, const Chances& chances,
                    DayProgress& day, Tote& tote);

// One portion of public money, then the odds. While betting is open the
// crowd follows the board, a little at a time; the late money at the start
// (bettingClosed = 1) is the sharp money, closer to the true chances, that
// makes the final board better than the morning line.
void UpdateRealMarket(const Settings& settings, const Chances& chances, DayProgress& day,
                      Tote& tote);

}  // namespace torvale

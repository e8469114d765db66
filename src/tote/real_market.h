// The real track's tote: a public whose money follows the horses' chances
// (winChance and the others, estimated at the card), as a real crowd's does.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// How much money the race draws, as a share of an everyday race's: more for
// a better class, a later race, the day's feature and an open field, and a
// random stray of its own (one draw from the day's stream).
double PoolSize(const Card& card, const Chances& chances, DayProgress& day);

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

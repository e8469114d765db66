// The real track's estimate of every horse's chances, made at the card by
// running its race many times without a screen.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

namespace torvale {

// How many times the card is run. The race reads nothing of the board
// (TrackRules::driveReadsTheBoard), so the runs need no prices and every
// run counts: the chances are those of the race as it will be run at
// whatever prices the money makes.
inline constexpr int ESTIMATE_RUNS = 2000;
// The runs are made in batches of this many, each on a random stream of its
// own drawn from the card's seed and the batch's number, so that the batches
// can be shared among the cores (shell/work_share.h) and still give the same
// counts whatever the number of threads and whichever ran which.
inline constexpr int BATCH_RUNS = 20;
static_assert(ESTIMATE_RUNS % BATCH_RUNS == 0);

// The chances of the card in gs into winChance, placeChance, showChance,
// fourChance and exactaChance of `chances` (the GameState's own, where the caller has one).
// The whole state is read, because each run is a whole race. The races are
// run on copies of the card with random streams of their own, seeded from
// the card itself, so the day's own draws are not touched and the same card
// always gets the same estimate, however many helpers share its runs.
void EstimateChances(const GameState& gs, Chances& chances);

// The seed of a card's estimate: its day, race, horses, weights and jockeys.
std::uint64_t CardSeed(const DayProgress& day, const Card& card);

}  // namespace torvale

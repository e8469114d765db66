// Many headless races on every core, with the same races whatever the
// number of threads.
//
// The races of a run are dealt out in blocks of whole days. Each block has
// a random stream of its own, made from the seed and the block's number,
// and starts on the day it would start on in one long run of days of nine
// races; so a race is the same race whichever thread runs it and however
// many threads there are. The first block's stream is the seed's own, as in
// one run on one thread.
#pragma once

#include <cstdint>
#include <functional>

#include "race/race.h"
#include "shell/game_state.h"
#include "shell/track.h"

namespace torvale::world {

inline constexpr long BLOCK_RACES = 25 * RACES_PER_DAY;

// The seed of block `block`'s stream.
std::uint64_t BlockSeed(std::uint64_t seed, long block);
// The day `days` racing days after `first` (the days of a season go round
// 1..99 as the game's own days do).
std::int16_t DayAfter(std::int16_t first, long days);

// Where a race of a run stands: the thread that ran it (0..threads-1), the
// slot its block holds until it is handed on (0..BlockSlots-1) and its number
// in the run, counted from 0.
struct RacePlace {
  int thread = 0;
  int slot = 0;
  long race = 0;
};

// At most this many blocks are under way or waiting to be handed on.
int BlockSlots(int threads);

// Runs `races` races on the data set in use from the day in its settings,
// under the rules of `track`, on `threads` threads, none of them recorded; more than one thread
// needs the set held in images. `observe` sees every race on the thread that ran it, with the state
// the race left; `handOn` is then called once a block, in the order of the blocks, one call at a
// time, with the block's slot (to pass on in order what `observe` kept for it). The data set is
// read only. Each thread races on a null console of its own. An exception on any thread stops the
// run and is thrown here.
void RunRacesInBlocks(
    long races, std::uint64_t seed, int threads, Track track,
    const std::function<void(const RacePlace&, const GameState&, const RaceRecord&)>& observe,
    const std::function<void(int slot)>& handOn);

}  // namespace torvale::world

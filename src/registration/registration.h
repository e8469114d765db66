// The registration of the day's players: how many, who, and their records.
#pragma once

#include "data/data_files.h"
#include "shell/game_state.h"

namespace torvale {

// Number of players, initials, look-up in the player database; every
// player's record is written back as soon as he is registered.
void RegisterPlayers(GameState& gs);

// What happened to one player's registration.
enum class Registration {
  DONE,         // registered; on to the next player
  START_AGAIN,  // the players asked to start the whole registration again
};
// One player's initials, look-up, choices and record.
Registration EnterPlayer(GameState& gs, int p);

}  // namespace torvale

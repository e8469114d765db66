// The players of the day and the player database.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/data_files.h"
#include "shell/game_state.h"

namespace torvale {

inline constexpr int FIRST_DATABASE_RECORD = 5;  // 5..99; 1..4 are the spares
inline constexpr int LAST_DATABASE_RECORD = 99;
inline constexpr std::string_view FREE_INITIALS = "   ";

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

// Where the player with these initials lives in the database.
struct PlayerLookup {
  std::int16_t recordNo = 0;
  bool found = false;
  PlayerRecord record;  // the found record (when found)
};
// The record holding these initials; else the lowest free record (three
// blanks) of 5..99; else player p's spare record p.
PlayerLookup FindPlayerRecord(std::string_view initials, int p);

}  // namespace torvale

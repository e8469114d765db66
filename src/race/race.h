// The race: seven segments, a point of call after each, the slow break, the
// lost jockey, the photo finish and the inquiry, and the final pass that
// makes the result official.
//
// The race is decided first and shown afterwards. The simulation writes the
// race-result data into the game state and keeps a record of what happened
// at every point of call; the race screen then plays that record back with
// its texts, animation, delays and tones. Without the screen (SimulateRace)
// the very same race is decided with the very same draws, and no console
// function is called at all.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shell/game_state.h"

namespace torvale {

inline constexpr std::array<std::string_view, CALLS> CALL_LABELS = {
    "START", "1ST TURN", "1/2 MILE", "FAR TURN", "STRETCH", "DRIVING", "FINISH"};

// What happened at one point of call, in running order. Horses are program
// numbers, 0 where nobody; positions count from 1, the leader.
struct CallRecord {
  std::int16_t slowBreak = 0;   // call 1: the horse that broke slowly
  std::int16_t lostJockey = 0;  // calls 2, 4, 6: lost its jockey on the way here
  bool jockeyLost = false;      // a horse ran without its jockey at this call
  // Up to two horses that came from behind ("Here Comes"), front first.
  std::array<std::int16_t, 2> movers{};
  PerHorse<std::int16_t> order;  // the horse at each position
  // The call of each position: its phrase, then the margin text after it
  // (empty where the line has none). Both point into the race's own tables.
  PerHorse<std::string_view> phrase;
  PerHorse<std::string_view> margin;
  // Tenths behind the leader, by position; the leader's is its lead over second.
  PerHorse<std::int16_t> tenthsBehind;
  // The fractions as they stood at this call (blank before they are timed).
  Text<4> halfMileTime;
  Text<6> stretchTime;
  Text<6> winningTime;
};

// The photo finish, judged on the order of the FINISH call.
struct PhotoRecord {
  PerHorse<std::int16_t> standing;  // that order, before the stewards' look
  int kind = 0;        // 0 none, 1 for first, 2 for second, 3 for third, 4 first and third
  int tiedFirst = 0;   // horses with the leader in its photo (0..2)
  int tiedSecond = 0;  // with the second, looked for only without a photo for first
  int tiedThird = 0;   // with the third
  bool lookedForThird = false;
};

// The stewards' inquiry after the photo.
struct InquiryRecord {
  bool held = false;    // the one race in three: rows 13 and 15 are cleared
  bool lodged = false;  // a foul was lodged against `horse`
  bool upheld = false;  // and it was disqualified and placed fourth
  std::int16_t horse = 0;
  int position = 0;  // where it had finished, 1..3
};

struct RaceRecord {
  PerCall<CallRecord> calls;
  PhotoRecord photo;
  InquiryRecord inquiry;
  // The prices the horse list showed: as betting closed, and the final odds
  // once the late money was in.
  PerHorse<Text<4>> oddsAtTheGate;
  PerHorse<Text<4>> finalOdds;
};

// The race stage of the game cycle: the race screen, the start at the gate
// with the late money and the final odds, the race decided and played back.
// Gives the record the race was played back from.
RaceRecord RunRace(GameState& gs);

// The race shown once more from its record, just as it was first shown:
// the track, the bugle and the flag's tone when sound is on, the start, the
// final odds, every call, the photo and the inquiry, with F to hurry it.
// Nothing is decided again: no draw, no tote, no result changes; the
// screen is left as the race leaves it.
void ShowRaceAgain(GameState& gs, const RaceRecord& record);

// Whether a race without a screen first takes the late money of the start,
// as the race screen does once the flag is up. A caller whose tote has
// already been closed skips it.
enum class LateMoney { Skip, Take };

// The race without a screen: what RunRace decides, draw for draw, for tools,
// simulations and tests. Leaves the race-result data in the game state.
RaceRecord SimulateRace(GameState& gs, LateMoney lateMoney);

}  // namespace torvale

// The race: seven segments run row by row, a point of call after each, the
// race call, the incidents (slow break, lost jockey, photo finish, inquiry)
// and the race screen that shows it all.
//
// Progress is counted in tenths of a length everywhere in the race.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shell/game_state.h"

namespace torvale {

inline constexpr int CALL_DELAY_MS = 2000;  // the race's standard wait
inline constexpr int FINAL_PASS = 8;        // callIndex of the official pass

inline constexpr std::array<std::string_view, CALLS> CALL_LABELS = {
    "START", "1ST TURN", "1/2 MILE", "FAR TURN", "STRETCH", "DRIVING", "FINISH"};

// What only the running race needs; made at the start of RunRace and gone
// at its end.
struct RaceState {
  PerHorse<std::int16_t> progress;     // tenths of a length; higher is ahead
  PerHorse<std::int16_t> positionSum;  // positions at calls 2, 3 and 4
  int callIndex = 1;                   // 1..7, then FINAL_PASS
  PerHorse<double> lengthsBehind;      // the leader's: its lead over second
  PerHorse<std::int16_t> prevRank;     // position at the previous call
  bool jockeyLost = false;
  PerHorse<Text<3>> behindLeaderText;
};

// --- Engine ----------------------------------------------------------------
// The race stage: the race screen, the start, seven segments with their
// calls, photo and inquiry, the final pass. With the null console it runs
// headless at full speed.
void RunRace(GameState& gs);
void ApplySegmentDrag(GameState& gs, RaceState& race, int h);
void RankField(GameState& gs, RaceState& race);
void ComputeFractions(GameState& gs, RaceState& race);
void RecordCall(GameState& gs, const RaceState& race, int c);

// The two margin tables, from a margin in tenths. The lengths-behind text
// keeps `previous` where no row matches (165 and 166 tenths).
Text<3> BehindLeaderText(int m, const Text<3>& previous);
Text<4> NextHorseMarginText(int m);

// --- Race call -------------------------------------------------------------
void CallMovers(GameState& gs, RaceState& race);
void CallRace(GameState& gs, RaceState& race, int c);

// --- Incidents -------------------------------------------------------------
void BreakSlowly(GameState& gs, RaceState& race);
void CheckLostJockey(GameState& gs, RaceState& race);
void JudgePhoto(GameState& gs, RaceState& race);
void HoldInquiry(GameState& gs, RaceState& race);

// --- Race screen -------------------------------------------------------
void DrawTrack(GameState& gs);
void PlayBugleCall(GameState& gs);
void RunStartSequence(GameState& gs);
// The commentary line on row 13; the first one of the race comes without
// the call delay before it.
void ShowCommentary(GameState& gs, std::string_view text, bool callDelayFirst = true);
void AnimateField(GameState& gs, int c);
void AssignShownSlots(GameState& gs);

}  // namespace torvale

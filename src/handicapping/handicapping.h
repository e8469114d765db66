// Handicapping: the racing form, career data, jockey standings and the
// handicappers' consensus.
#pragma once

#include <string>

#include "data/data_files.h"
#include "shell/game_state.h"
#include "shell/table.h"

namespace torvale {

inline constexpr int HANDICAPPERS = 3;  // Dependable Kolt, Never Miss Brun, Reliable Tib
inline constexpr int TOP_JOCKEYS = 10;

// --- Racing form -----------------------------------------------------------
// The racing form pages; returns when the player leaves the form with X.
void HandicappingScreens(GameState& gs);
// The career ring of every horse of the card, a horse to a screen.
void ShowCareerData(GameState& gs);
// Copies of the form and the top ten jockeys on the printer.
void PrintRacingForm(GameState& gs);

// --- Jockeys and consensus -------------------------------------------------
// A jockey of the standings, as the jockey file holds him now.
struct JockeyStanding {
  std::string name;  // padded to the 12 columns of the jockey file
  int mounts = 0;
  int wins = 0;
  int seconds = 0;
  int thirds = 0;
  double ratio = 0.0;  // in the money per mount; 0 without mounts
};
// (wins + seconds + thirds) / mounts, or 0 when there are no mounts.
double InTheMoneyRatio(int mounts, int wins, int seconds, int thirds);
// All 24 jockeys read fresh from the jockey file, best ratio first; of equal
// ratios the higher record number first.
Table<JockeyStanding, JOCKEY_COUNT> ReadJockeyStandings();

// The top ten jockeys and the consensus picks; returns after a key.
void ShowJockeyStandings(const Settings& settings, const Card& card, DayProgress& day,
                         Handicaps& handicaps);
// The lower half of the jockey screen; works the picks out when they are due.
void ShowConsensusPicks(const Settings& settings, const Card& card, DayProgress& day,
                        Handicaps& handicaps);
// The three handicappers' scores and picks and the consensus of the card,
// once per race (consensusDone).
void ComputeConsensus(const Card& card, DayProgress& day, Handicaps& handicaps);

}  // namespace torvale

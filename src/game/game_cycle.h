// The game cycle: a racing day from the settings file to GAME OVER.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// The day loop is the one place that holds the whole state: RunGame and its
// own two stages (StartDay, SetUpRaceCard) take all of it and hand it to the
// other stages' entry points; below those, a function names the parts it
// reads (const) and changes.

// One racing day: StartDay, the race loop of six stages until raceNumber is
// 9 after a post-race update (Q, or the day's last race, sets it), the
// day's summary, EndGame. Returns the exit code, 0.
int RunGame(GameState& gs);
// The settings file, the title and set-up, the day's number and its draws,
// then registration.
void StartDay(GameState& gs);
// The stage before every race: the card (DrawField, AssignJockeys,
// SetRaceClass), each player's bankroll as the race starts, the consensus
// to be made afresh, the opening pools with the morning line
// (SeedTotePools), and empty bet tables (ResetBetTables).
void SetUpRaceCard(GameState& gs);
void EndGame();

// What the players had when the day's racing began, for the day's end.
struct DayStart {
  PerPlayer<double> borrowed;
};
// The last screen: GAME OVER on row 1, and under it each player's day in
// his column (the day's result, the best race, what was borrowed today and
// in all, the bankroll, the season's earnings, the place among today's
// players and in the season's player database). Reads no key.
void ShowDaySummary(const Settings& settings, const DayProgress& day, const Players& players,
                    const DayStart& start, int racesRun);

// The title picture and the colour and sound settings.
void TitleAndSetup(Settings& settings);
void ShowTitle();
void RunSetup(Settings& settings);

// The day a stored number is played as: a season runs 1..99, and a number
// outside it (a damaged or hand-edited settings file) starts a new season at
// day 1, as the day after day 99 does.
std::int16_t DayInSeason(std::int16_t stored);
// The day's next number: 1..99, and 100 becomes 1 again.
std::int16_t NextDayNumber(std::int16_t day);

}  // namespace torvale

// The race card: eight horses drawn from the horse files, their weights and
// jockeys and the class of the race.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// The card's part of the set-up before every race, in this order; the game
// cycle then opens the pools and empties the bet tables.
// The next race's number and its eight horses, their names, figures, past
// races and weights; the track's rules say how the field is drawn.
void DrawField(const Settings& settings, DayProgress& day, Card& card);
// A jockey for every horse, distinct within the race, with his record.
void AssignJockeys(DayProgress& day, Card& card);
// The class of the race from the horses' class ratings. It leaves their
// ranking by class in today's finishing order, a scratch the race
// overwrites with its own order once it is run.
void SetRaceClass(Card& card, TodaysRace& today);

}  // namespace torvale

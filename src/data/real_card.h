// The real track's card: a field written for a class and the next, then
// sent to the posts by lot.
#pragma once

#include "shell/game_state.h"

namespace torvale {

// Eight horses that have not run today, drawn alike from the fresh horses of
// the class the race is written for, into horseRecordNo. The classic card
// takes most of its fields from three to five classes at once, and a horse
// two classes below the best of its field has next to no chance: a real
// racing secretary writes each race for a class, so that every horse in it
// is in with a chance and the long shots win their share. Each race is for
// a class and the class next to it; when those have run out of fresh horses
// the next classes come in too.
void DrawRealField(DayProgress& day, Card& card);

// The classic card puts the horses in the gate in the order they were drawn,
// and the late draws of a card come from all 110 horses, so the outside
// posts hold the odd horse of another class more often than the inside
// ones. A real track draws the posts by lot once the field is known: the
// eight record numbers are shuffled, every order equally likely.
void DrawPostsByLot(DayProgress& day, Card& card);

}  // namespace torvale

// The real track's rules for the race itself: how its field comes apart in
// the drive. (Its photo is a value of its TrackRules, shell/track_rules.h;
// its posts are drawn by lot at the card, data/real_card.h; its public bets
// the horses' chances, tote/real_market.h.)
#pragma once

#include "race/race_internal.h"

namespace torvale {

// In the drive a real field comes apart: out of a thousand horses,
// RACE_OF_ITS_LIFE find up to RACE_OF_ITS_LIFE_MOST tenths more than their
// figures, FINDS_MORE up to FINDS_MORE_MOST, HAS_NOTHING_LEFT lose up to
// HAS_NOTHING_LEFT_MOST, and the others fade by up to USUAL_FADE. So a real
// race is won by daylight as often as a real race is (five to ten lengths
// about one race in ten, ten or more one in forty).
inline constexpr int DRIVE_SEGMENT = 6;
inline constexpr int PER_MILLE = 1000;
inline constexpr int RACE_OF_ITS_LIFE = 10;
inline constexpr int RACE_OF_ITS_LIFE_MOST = 180;
inline constexpr int FINDS_MORE = 50;
inline constexpr int FINDS_MORE_MOST = 80;
inline constexpr int HAS_NOTHING_LEFT = 40;
inline constexpr int HAS_NOTHING_LEFT_MOST = 100;
inline constexpr int USUAL_FADE = 20;

// A real long shot wins from off the pace: the horses at the back of the
// field when the drive begins (RALLY_FROM and behind) are those that have
// nothing to lose, and RALLIES of a thousand of them find a run that makes
// up RALLY_LEAST to RALLY_MOST per cent of their ground on the leader. It
// brings them to the leaders, not past them by daylight, so the field's
// weakest horses win about one race in fifty as at a real track, and the
// margins stay as they are.
inline constexpr int RALLY_FROM = 6;
inline constexpr int RALLIES = 70;
inline constexpr int RALLY_LEAST = 70;
inline constexpr int RALLY_MOST = 105;

// The real track's part of segment s, after the classic segment itself.
void RunRealSegment(DayProgress& day, RaceState& race, int s);

// The troubled trips of a track whose rules give them
// (TrackRules::trouble), drawn after every segment from the first turn to
// the wire: each horse's chance of one in the race is shared among those
// CALLS_WITH_TROUBLE segments, and a trip costs the horse its ground there.
// A track without them draws nothing.
inline constexpr int CALLS_WITH_TROUBLE = CALLS - 1;
void DrawTroubledTrips(const Settings& settings, DayProgress& day, RaceState& race);

}  // namespace torvale

// The real track's rules for the race itself: when the stewards call for a
// photo. (Its posts are drawn by lot at the card, data/real_card.h; its
// public bets the horses' chances, tote/real_market.h.)
#pragma once

#include "race/race_internal.h"

namespace torvale {

// A real photo is called only when the eye cannot split two horses for one
// of the first four places: at a nose, which in a race measured in tenths of
// a length is level. The classic two tenths call a photo in four races of
// ten; a nose calls one in about one race of ten, as at a real track.
inline constexpr int NOSE = 0;
inline constexpr PhotoRules REAL_PHOTO = {NOSE, 4};

}  // namespace torvale

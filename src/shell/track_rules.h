// The rules that tell one track from another, as one value.
//
// Every stage that races differently on another track reads its rule from
// here instead of asking which track it is: the card (the field and its
// posts), the tote (the public's money and the late money), the race (the
// drive and the photo), the payoffs (the exacta's cap) and the set-up
// screen (its banner). A track is one value of this struct, so a new one is
// a new value in RulesFor's table and, only for a rule no track has yet, one
// more field and the stage that reads it.
#pragma once

#include <array>
#include <string_view>

#include "shell/track.h"

namespace torvale {

// When the stewards call for a photo: two horses placed next to each other
// no further apart than `within` tenths, the one behind no further back
// than `lastPosition`.
struct PhotoRules {
  int within;
  int lastPosition;
};

struct TrackRules {
  // The field is written for a class and the one next to it
  // (data/real_card.h), not drawn from a band of all the horses.
  bool fieldByClass;
  // The posts are drawn by lot once the field is known, not given in the
  // order of the draw.
  bool postsByLot;
  // The public bets the horses' chances (tote/real_market.h), so they are
  // estimated when the card is set up, before the pools open; and its late
  // money follows them too.
  bool publicBetsChances;
  // In the drive the field comes apart and the back of it may rally
  // (race/real_rules.h).
  bool driveComesApart;
  PhotoRules photo;
  // The most an exacta pays, in odds to one.
  double maxExactaOdds;
  // The longest price a horse goes off at, in odds to one. The board's
  // four columns read "99-1" from 99-1 on; the payoff is the price's.
  double maxOdds;
  // The least a $2 place or show ticket on a placed horse pays.
  double minPayoff;
  // The line the set-up screen shows on its seventh row; empty for none.
  std::string_view setupBanner;
};

// The classic stewards look at any two of the first five within two tenths;
// its exacta's ceiling, before the rounding, is $999.50 for $5; its prices
// stop at 99-1 and its place and show pay $2.20 at least; its set-up screen
// stays as it always was.
inline constexpr TrackRules CLASSIC_RULES = {
    .fieldByClass = false,
    .postsByLot = false,
    .publicBetsChances = false,
    .driveComesApart = false,
    .photo = {2, 5},
    .maxExactaOdds = 198.9,
    .maxOdds = 99.9,
    .minPayoff = 2.20,
    .setupBanner = {},
};

// A real photo is called only when the eye cannot split two horses for one
// of the first four places: at a nose, which in a race measured in tenths of
// a length is level. The classic two tenths call a photo in four races of
// ten; a nose calls one in about one race of ten, as at a real track. A real
// exacta pays what its pool gives, as real tracks do, up to $9999.50, and so
// does a long shot, up to 999-1; the least a real track pays on a $2 ticket
// is $2.10. The real track is named on the set-up screen, with the way back.
inline constexpr int NOSE = 0;
inline constexpr TrackRules REAL_RULES = {
    .fieldByClass = true,
    .postsByLot = true,
    .publicBetsChances = true,
    .driveComesApart = true,
    .photo = {NOSE, 4},
    .maxExactaOdds = 1998.9,
    .maxOdds = 999.9,
    .minPayoff = 2.10,
    .setupBanner = "Racing On The Real Track (torvale --track classic To Leave)",
};

// The rules of a track, in the order of the enum.
constexpr const TrackRules& RulesFor(Track track) {
  constexpr std::array<const TrackRules*, 2> RULES = {&CLASSIC_RULES, &REAL_RULES};
  return *RULES[static_cast<std::size_t>(track)];
}

}  // namespace torvale

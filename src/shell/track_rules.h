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
#include "shell/wagers.h"

namespace torvale {

// When the stewards call for a photo: two horses placed next to each other
// no further apart than `within` tenths, the one behind no further back
// than `lastPosition`.
struct PhotoRules {
  int within;
  int lastPosition;
};

// How often the race's incidents happen. Each of the three looks for a lost
// jockey (before the first turn, the far turn and the drive) finds one a
// time in `lostJockeyOneIn`, while no jockey has been lost yet. The
// stewards look into the first three one race in `inquiryOneIn`; of the
// fouls lodged they allow none when a draw of ten falls under `noFoulOfTen`.
struct IncidentRules {
  int lostJockeyOneIn;
  int inquiryOneIn;
  int noFoulOfTen;
};

// A troubled trip: a bad start, checked or blocked, steadied, carried wide,
// or a horse that simply runs flat. Out of a thousand horses `perMille` have
// one in a race, at any point of call from the first turn to the wire, and
// lose from `leastLoss` to `mostLoss` tenths of ground there. None on a
// track whose `perMille` is 0, which draws nothing for it.
struct TroubleRules {
  int perMille;
  int leastLoss;
  int mostLoss;
};

// The wagers beyond the exacta (shell/wagers.h): whether the track sells
// them, and what it takes from each pool, by ExoticIndex.
struct ExoticRules {
  bool sold;
  std::array<double, EXOTIC_KINDS> take;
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
  // The drive's surges go to the horses the board makes long shots, and its
  // stumbles to the short-priced ones (race/segments.cpp). Without, every
  // horse has them alike, so that no money bet changes how a race is run.
  bool driveReadsTheBoard;
  PhotoRules photo;
  IncidentRules incidents;
  TroubleRules trouble;
  // The most an exacta pays, in odds to one.
  double maxExactaOdds;
  // The longest price a horse goes off at, in odds to one. The board's
  // four columns read "99-1" from 99-1 on; the payoff is the price's.
  double maxOdds;
  // The least a $2 place or show ticket on a placed horse pays.
  double minPayoff;
  // The line the set-up screen shows on its seventh row; empty for none.
  std::string_view setupBanner;
  // The race log reads as a season (settlement/race_log.h): each race's
  // number in the season, which the day numbers (1..99, then 1 again)
  // cannot give, what the stewards looked at, the money bet, and the
  // margins in lengths beside the chart's texts, which stop at "10".
  bool seasonLog;
  ExoticRules exotics;
};

// The classic stewards look at any two of the first five within two tenths;
// a classic jockey is lost in one race of eight and the stewards hold an
// inquiry in one race of three, finding for the foul one time in two; its
// exacta's ceiling, before the rounding, is $999.50 for $5; its prices stop
// at 99-1 and its place and show pay $2.20 at least; its set-up screen and
// its race log stay as they always were.
inline constexpr TrackRules CLASSIC_RULES = {
    .fieldByClass = false,
    .postsByLot = false,
    .publicBetsChances = false,
    .driveComesApart = false,
    .driveReadsTheBoard = true,
    .photo = {2, 5},
    .incidents = {.lostJockeyOneIn = 24, .inquiryOneIn = 3, .noFoulOfTen = 5},
    .trouble = {.perMille = 0, .leastLoss = 0, .mostLoss = 0},
    .maxExactaOdds = 198.9,
    .maxOdds = 99.9,
    .minPayoff = 2.20,
    .setupBanner = {},
    .seasonLog = false,
    .exotics = {.sold = false, .take = {}},
};

// A real photo is called only when the eye cannot split two horses for one
// of the first four places: at a nose, which in a race measured in tenths of
// a length is level. The classic two tenths call a photo in four races of
// ten; a nose calls one in about one race of ten, as at a real track. A real
// exacta pays what its pool gives, as real tracks do, up to $9999.50, and so
// does a long shot, up to 999-1; the least a real track pays on a $2 ticket
// is $2.10. The real track is named on the set-up screen, with the way back,
// and its log can be read as a season.
//
// A real flat race loses a rider about once in 800 starts (1.2 a thousand
// over 421,596 race-day starts of New Zealand's flat racing): one look in
// 250 loses one in about one race of 84, 1.5 riders a thousand starts. Real
// stewards inquire into a few races a hundred and take a horse down in about
// one race of a hundred: an inquiry one race in 15 lodges a foul in about
// one race of 28, and three in ten of those upheld take a horse down in
// about one race of 90.
//
// Even a real odds-on favourite has a troubled trip now and then, so real
// odds-on horses win about 63% and show about 90% of the time, not the 72%
// and 98% a race without trouble gives; a horse that shows more than 95%
// of the time would make a flat show bet pay at the $2.10 floor however
// the pool is priced. One horse in ten loses five to twenty-five lengths
// somewhere in the race: then horses under 1-2 win about 64% and show
// about 91%.
inline constexpr int NOSE = 0;
inline constexpr int TROUBLE_PER_MILLE = 100;
inline constexpr int TROUBLE_LEAST = 50;
inline constexpr int TROUBLE_MOST = 250;
inline constexpr TrackRules REAL_RULES = {
    .fieldByClass = true,
    .postsByLot = true,
    .publicBetsChances = true,
    .driveComesApart = true,
    .driveReadsTheBoard = false,
    .photo = {NOSE, 4},
    .incidents = {.lostJockeyOneIn = 250, .inquiryOneIn = 15, .noFoulOfTen = 7},
    .trouble = {.perMille = TROUBLE_PER_MILLE,
                .leastLoss = TROUBLE_LEAST,
                .mostLoss = TROUBLE_MOST},
    .maxExactaOdds = 1998.9,
    .maxOdds = 999.9,
    .minPayoff = 2.10,
    .setupBanner = "Racing On The Real Track (torvale --track classic To Leave)",
    .seasonLog = true,
    // Real tracks take 20 to 26% from the exotic pools, the quinella and
    // the daily double at the low end, the trifecta, superfecta and picks
    // at the high.
    .exotics = {.sold = true, .take = {0.25, 0.25, 0.20, 0.20, 0.25, 0.25}},
};

// The rules of a track, in the order of the enum.
constexpr const TrackRules& RulesFor(Track track) {
  constexpr std::array<const TrackRules*, 2> RULES = {&CLASSIC_RULES, &REAL_RULES};
  return *RULES[static_cast<std::size_t>(track)];
}

}  // namespace torvale

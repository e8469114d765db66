// Racing days with nobody at the track: the game's own card set-up, public
// money, late money, race and post-race update, run on the null console.
//
// The tools that make a data set with a history and the simulator that
// measures one both play their races here, so that what they report is what
// the game does.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/null_console.h"
#include "race/race.h"
#include "shell/console.h"
#include "shell/game_state.h"

namespace torvale::world {

// The console of a headless run, for the life of the object: it shows
// nothing and waits for nothing. The console before it comes back after.
class HeadlessConsole {
 public:
  NullConsole console;

 private:
  ScopedConsole installed_{console};
};

// A game state as the setup screen leaves it for a day without players:
// the payout rates set, no players, race 0 of day `day`, racing under the
// rules of `track`.
GameState HeadlessDay(std::int16_t day, std::uint64_t seed, Track track = Track::Classic);
// gs becomes the day after its own as HeadlessDay makes it, under the same
// rules: the same horses fresh again, and the draws going on from where
// gs's stopped.
void GoOnToTheNextDay(GameState& gs);

// The next race of the day up to the official order and its payoffs: the
// card (the race number goes up by one), the public money of the open
// betting, the close of betting and the race with its late money. Reads the data files (or the
// images in use); writes nothing. The caller has installed a console
// (HeadlessConsole for a headless run).
RaceRecord RunHeadlessRace(GameState& gs);

// Called after each race with the state as the race left it and what
// happened in it, before the files are updated.
using RaceObserver = std::function<void(const GameState&, const RaceRecord&)>;

// A whole day of nine races, each recorded in the files by the post-race
// update, then the settings of the next day. `gs` comes from HeadlessDay.
void PlayHeadlessDay(GameState& gs, const RaceObserver& observer = {});

// `races` races on a data set as it stands, none of them recorded: days of
// nine races from the day in its settings, each race on a card drawn afresh
// from the same files, under the rules of `track`. The observer sees every
// race. Runs on a HeadlessConsole.
void RunRacesOnSet(long races, std::uint64_t seed, const RaceObserver& observer,
                   Track track = Track::Classic);

}  // namespace torvale::world

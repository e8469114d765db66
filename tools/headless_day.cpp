// Racing days with nobody at the track.
#include "headless_day.h"

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "race/race.h"
#include "settlement/settlement.h"
#include "tote/tote.h"

namespace torvale::world {

namespace {

// All of a headless day but its generator.
GameState DayWithoutPlayers(std::int16_t day, Track track) {
  GameState gs;
  gs.track = track;
  gs.dayNumber = day;
  gs.colorMonitor = 'N';
  gs.soundOn = 'N';  // no bugle: the race screen has nothing to play it on
  gs.wpsPayoutRate = 0.8;
  gs.exactaPayoutRate = 0.75;
  gs.playerCount = 0;
  gs.raceNumber = 0;
  gs.usedHorseCount = 0;
  return gs;
}

}  // namespace

GameState HeadlessDay(std::int16_t day, std::uint64_t seed, Track track) {
  GameState gs = DayWithoutPlayers(day, track);
  gs.rng.Seed(seed);
  return gs;
}

void GoOnToTheNextDay(GameState& gs) {
  // The generator is carried over rather than seeded and then replaced: a
  // seeding is some three hundred dependent multiplications.
  GameState next = DayWithoutPlayers(NextDayNumber(gs.dayNumber), gs.track);
  next.rng = gs.rng;
  gs = next;
}

RaceRecord RunHeadlessRace(GameState& gs) {
  SetUpRaceCard(gs);
  // The betting stage adds the public's money once as it opens; with nobody
  // to ask for fresh odds that is all the money before the close.
  gs.bettingClosed = 0;
  gs.oddsFinal = 0;
  UpdateTotePools(gs, gs, gs, gs);
  gs.bettingClosed = 1;
  gs.oddsFinal = 1;
  const RaceRecord race = SimulateRace(gs, LateMoney::Take);
  RunSpanLegs(gs, gs, gs, gs, gs, gs, gs);
  ComputePayoffs(gs, gs, gs, gs);
  ComputeExoticPayoffs(gs, gs, gs, gs, gs, gs);
  return race;
}

void PlayHeadlessDay(GameState& gs, const RaceObserver& observer) {
  SettingsRecord next = ReadSettings();
  next.dayNumber = NextDayNumber(gs.dayNumber);
  WriteSettings(next);
  StartSeasonLog(gs);
  do {
    const RaceRecord race = RunHeadlessRace(gs);
    if (observer) observer(gs, race);
    gs.resultsAction = ACTION_GO_ON;
    PostRaceUpdate(gs);
  } while (gs.raceNumber < RACES_PER_DAY);
}

void RunRacesOnSet(long races, std::uint64_t seed, const RaceObserver& observer, Track track) {
  HeadlessConsole headless;
  const std::int16_t day = ReadSettings().dayNumber;
  GameState gs = HeadlessDay(day, seed, track);
  for (long i = 0; i < races; ++i) {
    if (gs.raceNumber >= RACES_PER_DAY) GoOnToTheNextDay(gs);
    const RaceRecord race = RunHeadlessRace(gs);
    if (observer) observer(gs, race);
  }
}

}  // namespace torvale::world

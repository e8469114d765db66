// The game cycle: the opening of the day, the race loop and the end.
#include "game/game_cycle.h"

#include "data/data_files.h"
#include "data/race_card.h"
#include "handicapping/handicapping.h"
#include "race/race.h"
#include "race/real_chances.h"
#include "registration/registration.h"
#include "settlement/settlement.h"
#include "shell/console.h"
#include "shell/track_rules.h"
#include "tote/tote.h"
#include "wagering/wagering.h"

namespace torvale {

std::int16_t NextDayNumber(std::int16_t day) {
  return static_cast<std::int16_t>(day + 1 >= 100 ? 1 : day + 1);
}

std::int16_t DayInSeason(std::int16_t stored) { return stored >= 1 && stored <= 99 ? stored : 1; }

void StartDay(GameState& gs) {
  const SettingsRecord settings = ReadSettings();
  gs.dayNumber = DayInSeason(settings.dayNumber);
  gs.colorMonitor = settings.colorMonitor;
  gs.soundOn = settings.soundOn;

  TitleAndSetup(gs);

  // Written before anyone registers, so even a day abandoned at
  // registration has moved the stored day on.
  SettingsRecord next;
  next.dayNumber = NextDayNumber(gs.dayNumber);
  next.colorMonitor = gs.colorMonitor;
  next.soundOn = gs.soundOn;
  next.lastField = 'Y';
  WriteSettings(next);
  StartSeasonLog(gs);

  ClearScreen();
  gs.rng.SeedForDay();
  gs.raceNumber = 0;
  // No daily double or pick ticket lives from one day into the next.
  static_cast<LiveTickets&>(gs) = LiveTickets{};
  gs.screen.key = ' ';
  RegisterPlayers(gs);
}

void SetUpRaceCard(GameState& gs) {
  DrawField(gs, gs, gs);
  // Settlement's books of the race open with the card: what each player
  // has as the race begins, and nothing cashed yet.
  for (int p = 1; p <= gs.playerCount; ++p) {
    gs.raceStartBankroll[p] = gs.bankroll[p];
    gs.bankrollBeforeAdjust[p] = 0;
    gs.borrowedBeforeAdjust[p] = 0;
  }
  AssignJockeys(gs, gs);
  SetRaceClass(gs, gs);
  // The real public bets the chances; they are known before the pools open.
  if (RulesFor(gs.track).publicBetsChances) EstimateChances(gs, gs);
  gs.consensusDone = 0;
  SeedTotePools(gs, gs, gs, gs, gs);
  ResetBetTables(gs);
}

void EndGame() { SetCursorVisible(true); }

int RunGame(GameState& gs) {
  StartDay(gs);
  const DayStart start{gs.borrowed};
  int racesRun = 0;
  do {
    SetUpRaceCard(gs);
    HandicappingScreens(gs);
    RunBettingStage(gs);
    const RaceRecord race = RunRace(gs);
    RunSpanLegs(gs, gs, gs, gs, gs, gs, gs);
    ShowOfficialResults(gs, &race);
    racesRun = gs.raceNumber;  // the update makes a quitting race the ninth
    PostRaceUpdate(gs);
  } while (gs.raceNumber < RACES_PER_DAY);
  ShowDaySummary(gs, gs, gs, start, racesRun);
  EndGame();
  return 0;
}

}  // namespace torvale

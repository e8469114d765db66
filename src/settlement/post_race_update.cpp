// The post-race update: today's race becomes each horse's most recent past
// performance, the horses' and jockeys' counts go up, the players' records
// take the settled money, the day and race counters and the best results,
// and each horse's career ring gains the race, which the race log gains
// too. The four files and the two logs change together or not at all
// (through the journal, data/data_files.h).
#include <string>
#include <vector>

#include "data/data_files.h"
#include "settlement/race_log.h"
#include "settlement/settlement.h"
#include "shell/text.h"
#include "shell/track_rules.h"

namespace torvale {

namespace {

// "  7-3": the day right-aligned in three columns, a hyphen, the race.
Text<5> RaceLabel(int day, int race) { return Num(day, 3) + "-" + Num(race); }

void PushDownPastPerformances(GameState& gs, int h, const Text<5>& label) {
  for (int r = 1; r < PAST_RACES; ++r) {
    gs.ppJockeyName[r][h] = gs.ppJockeyName[r + 1][h];
    gs.ppJockeyNo[r][h] = gs.ppJockeyNo[r + 1][h];
    gs.ppWeight[r][h] = gs.ppWeight[r + 1][h];
    gs.ppRaceLabel[r][h] = gs.ppRaceLabel[r + 1][h];
    gs.ppTime1[r][h] = gs.ppTime1[r + 1][h];
    gs.ppTime2[r][h] = gs.ppTime2[r + 1][h];
    gs.ppTime3[r][h] = gs.ppTime3[r + 1][h];
    gs.ppOdds[r][h] = gs.ppOdds[r + 1][h];
    gs.ppPost[r][h] = gs.ppPost[r + 1][h];
    gs.ppClass[r][h] = gs.ppClass[r + 1][h];
    for (int c = 1; c <= CALLS; ++c) {
      gs.ppCallPos[c][r][h] = gs.ppCallPos[c][r + 1][h];
      gs.ppCallLen[c][r][h] = gs.ppCallLen[c][r + 1][h];
    }
    gs.ppRating[r][h] = gs.ppRating[r + 1][h];
  }
  const int today = PAST_RACES;
  gs.ppJockeyName[today][h] = gs.jockeyName[h].view();  // its first five letters
  gs.ppJockeyNo[today][h] = gs.jockeyRecordNo[h];
  gs.ppWeight[today][h] = gs.weightCarried[h];
  gs.ppRaceLabel[today][h] = label;
  gs.ppTime1[today][h] = gs.halfMileTime[h];
  gs.ppTime2[today][h] = gs.stretchTime[h];
  gs.ppTime3[today][h] = gs.winningTime[h];
  gs.ppOdds[today][h] = gs.oddsDecimalText[h];  // with the favourite's mark
  gs.ppPost[today][h] = static_cast<std::int16_t>(h);
  gs.ppClass[today][h] = gs.raceClass;
  for (int c = 1; c <= CALLS; ++c) {
    gs.ppCallPos[c][today][h] = gs.todayCallPos[c][h];
    gs.ppCallLen[c][today][h] = gs.todayCallLen[c][h];
  }
  gs.ppRating[today][h] = gs.todayRating[h];
}

template <class Bytes>
journal::Entry EntryOf(journal::FileCode file, int recordNo, const Bytes& bytes) {
  return {file, recordNo, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// The player's record as it stands after this race; `firstRace` and
// `dayOver` are this race's place in the day.
PlayerRecord UpdatedPlayer(const GameState& gs, int p, bool firstRace, bool dayOver) {
  PlayerRecord r = ReadPlayer(gs.playerRecordNo[p]);
  if (firstRace) ++r.daysPlayed;
  ++r.racesPlayed;
  const double raceProfit = gs.bankrollBeforeAdjust[p] - gs.raceStartBankroll[p];
  // Counts the day's floor loans as money held and its repayments as spent.
  const double dayResult = gs.bankroll[p] - gs.dayStartBankroll[p];
  if (r.racesPlayed == 1) {
    r.highRace = raceProfit;
    r.highSeason = gs.bankroll[p];
    r.highDay = dayResult;
  }
  if (raceProfit > r.highRace) r.highRace = raceProfit;
  if (gs.bankroll[p] > r.highSeason) r.highSeason = gs.bankroll[p];
  if (dayOver && dayResult > r.highDay) r.highDay = dayResult;
  r.borrowed = gs.borrowed[p];
  r.bankroll = gs.bankroll[p];
  return r;
}

}  // namespace

void StartSeasonLog(GameState& gs) {
  gs.seasonLog = RulesFor(gs.track).seasonLog &&
                 LogBeginsWith(RACES_LOG, racelog::RacesHeader(racelog::SEASON_COLUMNS));
  if (gs.seasonLog) gs.racesBeforeToday = RacesInRecords();
}

void PostRaceUpdate(GameState& gs) {
  const int race = gs.raceNumber;
  // Made while the state still holds the race as it was run and its number.
  const std::vector<journal::LogLines> logs = {
      {journal::LogCode::Races, racelog::RacesHeader(gs.seasonLog), racelog::RaceLines(gs)},
      {journal::LogCode::Tickets, racelog::TicketsHeader(), racelog::TicketLines(gs)}};
  const Text<5> label = RaceLabel(gs.dayNumber, race);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    PushDownPastPerformances(gs, h, label);
    ++gs.careerStarts[h];
    ++gs.jockeyStarts[h];
  }
  const int a = gs.finishOrder[1];
  const int b = gs.finishOrder[2];
  const int c = gs.finishOrder[3];
  ++gs.careerWins[a];
  ++gs.careerPlaces[b];
  ++gs.careerShows[c];
  ++gs.jockeyWins[a];
  ++gs.jockeyPlaces[b];
  ++gs.jockeyShows[c];

  // Every record the race changes, in the order they go to their files.
  std::vector<journal::Entry> changes;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    changes.push_back(EntryOf(journal::FileCode::HorseRace, gs.horseRecordNo[h],
                              EncodeHorseRace(StoreHorseRace(gs, h))));
  }
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    JockeyRecord j;
    j.name = gs.jockeyName[h];
    j.mounts = gs.jockeyStarts[h];
    j.wins = gs.jockeyWins[h];
    j.seconds = gs.jockeyPlaces[h];
    j.thirds = gs.jockeyShows[h];
    changes.push_back(EntryOf(journal::FileCode::Jockey, gs.jockeyRecordNo[h], EncodeJockey(j)));
  }

  // The quitting race, or the last of a short card, is the last of the
  // day: its players' best day is weighed as after a ninth race.
  if (gs.resultsAction == ACTION_QUIT || gs.raceNumber >= gs.lastRace)
    gs.raceNumber = RACES_PER_DAY;
  for (int p = 1; p <= gs.playerCount; ++p) {
    const PlayerRecord r = UpdatedPlayer(gs, p, race == 1, gs.raceNumber == RACES_PER_DAY);
    changes.push_back(EntryOf(journal::FileCode::Player, gs.playerRecordNo[p], EncodePlayer(r)));
  }

  for (int h = 1; h <= FIELD_SIZE; ++h) {
    HorseCareerRecord career = ReadHorseCareer(gs.horseRecordNo[h]);
    // The game only ever writes 1..50; anything else starts the ring again.
    const bool inRing = career.nextSlot >= 1 && career.nextSlot <= CAREER_SLOTS;
    gs.careerNextSlot[h] = inRing ? career.nextSlot : std::int16_t{1};
    CareerEntry& entry = career.entries[gs.careerNextSlot[h]];
    entry.raceLabel = label;
    entry.position = gs.todayCallPos[CALLS][h];
    entry.lengths = gs.todayCallLen[CALLS][h];
    entry.rating = gs.todayRating[h];
    entry.classLetter = gs.raceClass;
    gs.careerNextSlot[h] = static_cast<std::int16_t>(
        gs.careerNextSlot[h] >= CAREER_SLOTS ? 1 : gs.careerNextSlot[h] + 1);
    career.nextSlot = gs.careerNextSlot[h];
    changes.push_back(
        EntryOf(journal::FileCode::HorseCareer, gs.horseRecordNo[h], EncodeHorseCareer(career)));
  }

  journal::Commit({gs.dayNumber, race}, changes, logs);
}

std::string RecoverPostRaceUpdate() {
  journal::Recover();
  return journal::SetAsideNotice();
}

}  // namespace torvale

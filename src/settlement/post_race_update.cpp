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

void PushDownPastPerformances(const Tote& tote, const TodaysRace& todaysRace, Card& card, int h,
                              const Text<5>& label) {
  for (int r = 1; r < PAST_RACES; ++r) {
    card.ppJockeyName[r][h] = card.ppJockeyName[r + 1][h];
    card.ppJockeyNo[r][h] = card.ppJockeyNo[r + 1][h];
    card.ppWeight[r][h] = card.ppWeight[r + 1][h];
    card.ppRaceLabel[r][h] = card.ppRaceLabel[r + 1][h];
    card.ppTime1[r][h] = card.ppTime1[r + 1][h];
    card.ppTime2[r][h] = card.ppTime2[r + 1][h];
    card.ppTime3[r][h] = card.ppTime3[r + 1][h];
    card.ppOdds[r][h] = card.ppOdds[r + 1][h];
    card.ppPost[r][h] = card.ppPost[r + 1][h];
    card.ppClass[r][h] = card.ppClass[r + 1][h];
    for (int c = 1; c <= CALLS; ++c) {
      card.ppCallPos[c][r][h] = card.ppCallPos[c][r + 1][h];
      card.ppCallLen[c][r][h] = card.ppCallLen[c][r + 1][h];
    }
    card.ppRating[r][h] = card.ppRating[r + 1][h];
  }
  const int today = PAST_RACES;
  card.ppJockeyName[today][h] = card.jockeyName[h].view();  // its first five letters
  card.ppJockeyNo[today][h] = card.jockeyRecordNo[h];
  card.ppWeight[today][h] = card.weightCarried[h];
  card.ppRaceLabel[today][h] = label;
  card.ppTime1[today][h] = todaysRace.halfMileTime[h];
  card.ppTime2[today][h] = todaysRace.stretchTime[h];
  card.ppTime3[today][h] = todaysRace.winningTime[h];
  card.ppOdds[today][h] = tote.oddsDecimalText[h];  // with the favourite's mark
  card.ppPost[today][h] = static_cast<std::int16_t>(h);
  card.ppClass[today][h] = card.raceClass;
  for (int c = 1; c <= CALLS; ++c) {
    card.ppCallPos[c][today][h] = todaysRace.todayCallPos[c][h];
    card.ppCallLen[c][today][h] = todaysRace.todayCallLen[c][h];
  }
  card.ppRating[today][h] = todaysRace.todayRating[h];
}

template <class Bytes>
journal::Entry EntryOf(journal::FileCode file, int recordNo, const Bytes& bytes) {
  return {file, recordNo, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// The player's record as it stands after this race; `firstRace` and
// `dayOver` are this race's place in the day.
PlayerRecord UpdatedPlayer(const Players& players, int p, bool firstRace, bool dayOver) {
  PlayerRecord r = ReadPlayer(players.playerRecordNo[p]);
  if (firstRace) ++r.daysPlayed;
  ++r.racesPlayed;
  const double raceProfit = players.bankrollBeforeAdjust[p] - players.raceStartBankroll[p];
  // Counts the day's floor loans as money held and its repayments as spent.
  const double dayResult = players.bankroll[p] - players.dayStartBankroll[p];
  if (r.racesPlayed == 1) {
    r.highRace = raceProfit;
    r.highSeason = players.bankroll[p];
    r.highDay = dayResult;
  }
  if (raceProfit > r.highRace) r.highRace = raceProfit;
  if (players.bankroll[p] > r.highSeason) r.highSeason = players.bankroll[p];
  if (dayOver && dayResult > r.highDay) r.highDay = dayResult;
  r.borrowed = players.borrowed[p];
  r.bankroll = players.bankroll[p];
  return r;
}

// The record of the live tickets joins the change when it changes: a day
// that never has one writes no record of them, and a set without the file
// gets it (all zeros) only once a ticket is to go in it.
void AddLiveTickets(const DayProgress& day, const Players& players, const LiveTickets& live,
                    std::vector<journal::Entry>& changes) {
  if (DataImagesInUse()) return;
  const LiveTicketsBytes now = EncodeLiveTickets(LiveTicketsRecordOf(day, players, live));
  if (now == EncodeLiveTickets(ReadLiveTickets())) return;
  MakeLiveTicketsFile();
  changes.push_back(EntryOf(journal::FileCode::LiveTickets, 0, now));
}

}  // namespace

void StartSeasonLog(GameState& gs) {
  // A log is begun with the columns the track keeps now and goes on in the
  // shape it was begun with: the season's columns, with the other pools'
  // payoffs after them or without.
  const TrackRules& rules = RulesFor(gs.track);
  gs.exoticLog = rules.seasonLog && rules.exotics.sold &&
                 LogBeginsWith(RACES_LOG, racelog::RacesHeader(racelog::SEASON_COLUMNS,
                                                               racelog::EXOTIC_COLUMNS));
  gs.seasonLog =
      rules.seasonLog &&
      (gs.exoticLog || LogBeginsWith(RACES_LOG, racelog::RacesHeader(racelog::SEASON_COLUMNS)));
  if (gs.seasonLog) gs.racesBeforeToday = RacesInRecords();
}

void PostRaceUpdate(GameState& gs) {
  const int race = gs.raceNumber;
  // The quitting race, or the last of a short card, is the last of the
  // day. A daily double or pick ticket whose leg is then still to run is
  // refunded in full, as a track refunds a cancelled leg, before the
  // bankrolls are written.
  const bool dayOver = gs.resultsAction == ACTION_QUIT || gs.raceNumber >= gs.lastRace;
  std::vector<ExoticTicket> refunded;
  if (dayOver) refunded = RefundLiveTickets(gs, gs, race);
  const bool exoticColumns = racelog::TicketLogHasExoticColumns(gs.track);
  // Made while the state still holds the race as it was run and its number.
  std::string ticketLines = racelog::TicketLines(gs, exoticColumns);
  // Each refunded ticket is a line of the race after its tickets', all of
  // them with the bankroll the refund left.
  for (const ExoticTicket& t : refunded) {
    if (t.player >= 1 && t.player <= gs.playerCount)
      ticketLines += racelog::RefundLine(gs, t, exoticColumns);
  }
  const std::vector<journal::LogLines> logs = {
      {journal::LogCode::Races, racelog::RacesHeader(gs.seasonLog, gs.exoticLog),
       racelog::RaceLines(gs)},
      {journal::LogCode::Tickets, racelog::TicketsHeader(exoticColumns), ticketLines}};
  const Text<5> label = RaceLabel(gs.dayNumber, race);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    PushDownPastPerformances(gs, gs, gs, h, label);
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

  // The last race of the day: its players' best day is weighed as after a
  // ninth race.
  if (dayOver) gs.raceNumber = RACES_PER_DAY;
  for (int p = 1; p <= gs.playerCount; ++p) {
    const PlayerRecord r = UpdatedPlayer(gs, p, race == 1, gs.raceNumber == RACES_PER_DAY);
    changes.push_back(EntryOf(journal::FileCode::Player, gs.playerRecordNo[p], EncodePlayer(r)));
  }
  // The live tickets go with the bankrolls their stakes were taken from: a
  // stop before the next race finds both, and the next start refunds them.
  if (RulesFor(gs.track).exotics.sold) AddLiveTickets(gs, gs, gs, changes);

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

// GameState: everything the game knows during a run.
//
// One GameState is created at start; stages talk to each other only through
// its parts and through the data files.
// Tables are 1-based and named as the stages name them: winPool[h],
// ppCallPos[c][r][h] (call c, past race r, horse h), bankroll[p].
// Integers are 16-bit, as in the record files; money, odds and pools are
// doubles in dollars.
#pragma once

#include <cmath>
#include <cstdint>

#include "shell/random.h"
#include "shell/table.h"
#include "shell/text.h"
#include "shell/track_rules.h"
#include "shell/wagers.h"

namespace torvale {

inline constexpr double STARTING_STAKE = 1000.00;  // lent, never paid back
inline constexpr double BANKROLL_FLOOR = 250.00;

// What the players chose on the standings screen.
inline constexpr int ACTION_GO_ON = 0;
inline constexpr int ACTION_BACK_TO_RESULTS = 1;
inline constexpr int ACTION_QUIT = 3;

// A margin the chart has no figure for (todayBehindTenths, callMarginTenths).
inline constexpr std::int16_t NO_TENTHS = INT16_MIN;

// What the screens keep between their own calls: the keys and answers just
// read, the message a bet dialog owes, the money line as written, where the
// race screen drew each horse. No stage decides anything from it.
struct ScreenScratch {
  char key = ' ';           // last single key read, upper-cased
  char answerKey = ' ';     // last answer to a question
  char betErrorKind = ' ';  // ' ', 'E' invalid entry, 'M' money
  PerPlayer<Text<9>> bankrollText;
  PerHorse<std::int16_t> shownOrder;  // race screen: horse drawn in slot s
  PerHorse<std::int16_t> shownSlot;   // race screen: slot of horse h
  bool raceHurried = false;           // race screen: its waits a quarter as long (F)
};

// The game's state, in parts with one job each. A stage's functions take
// the parts they read (as const) and the parts they change, so a signature
// says what a stage touches; the few entry points that run a whole stage
// take the GameState, which is all the parts at once and converts to any of
// them. The stage that writes each part is named above it; where more than
// one must, the comment says who owns it and why.

// What the set-up screen and the command line chose. Written by game/, once
// a day; the sound key on any screen turns soundOn off and on.
struct Settings {
  char colorMonitor = ' ';                // 'Y' on a colour monitor
  char soundOn = ' ';                     // 'Y' while sound is on
  bool hurryEveryRace = false;            // every race starts hurried (torvale --fast)
  std::int16_t lastRace = RACES_PER_DAY;  // the day ends after it (torvale --races N)
  double wpsPayoutRate = 0.0;             // 0.8 once the setup screen is left
  double exactaPayoutRate = 0.0;          // 0.75 once the setup screen is left
  Track track = Track::Classic;           // the folder's track; its rules are RulesFor(track)
};

// Where the day is and its random numbers. game/ starts the day and the
// race card counts its races; the post-race update ends it, by setting the
// race's number to 9, after the race the players quit on (Q on the standings)
// or after the day's last race (Settings::lastRace).
struct DayProgress {
  std::int16_t dayNumber = 0;   // 1..99, the day being played
  std::int16_t raceNumber = 0;  // 0 before race 1; 9 ends the day
  // Whether today's lines of races.csv carry the season's columns: the
  // track's rules keep them (TrackRules::seasonLog) and the log was begun
  // with them or is begun today. Then the races the set's records held when
  // the day began: today's race r is race racesBeforeToday + r of the season.
  bool seasonLog = false;
  // Whether they go on with the columns of the other pools' payoffs: the
  // track sells them and the log was begun with their columns or today.
  bool exoticLog = false;
  long racesBeforeToday = 0;
  RandomSource rng;
};

// The players and their money. Registration loads them; the money is owned
// by settlement (payoffs, loans, the race's profit), but wagering must take
// each stake from the bankroll the moment a ticket is written, so that the
// dollar over the bankroll and the ticket screens read the money left.
struct Players {
  std::int16_t playerCount = 0;
  PerPlayer<Text<3>> playerInitials;
  PerPlayer<std::int16_t> playerRecordNo;
  PerPlayer<double> bankroll;
  PerPlayer<double> borrowed;  // counts the starting stake
  PerPlayer<double> dayStartBankroll;
  PerPlayer<double> raceStartBankroll;
  PerPlayer<double> bankrollBeforeAdjust;
  PerPlayer<double> borrowedBeforeAdjust;
  PerPlayer<double> amountWon;
  PerPlayer<Table<double, RACES_PER_DAY>> raceProfit;  // raceProfit[p][race]
};

// Whose turn it is on the screens that go round the players: the betting
// turns, the cash screens. Each such screen starts the round and moves it.
struct Turns {
  std::int16_t currentPlayer = 0;
  std::int16_t turnsTaken = 0;
  std::int16_t cashScreensShown = 0;
};

// The tickets of the current race, [slot][player]. Written by wagering
// alone; settlement reads them to pay.
struct Tickets {
  Table<PerPlayer<std::int16_t>, 2> winTicketHorse;
  Table<PerPlayer<double>, 2> winTicketAmount;
  Table<PerPlayer<std::int16_t>, 2> placeTicketHorse;
  Table<PerPlayer<double>, 2> placeTicketAmount;
  Table<PerPlayer<std::int16_t>, 2> showTicketHorse;
  Table<PerPlayer<double>, 2> showTicketAmount;
  Table<PerPlayer<std::int16_t>, 7> exactaTicketFirst;
  Table<PerPlayer<std::int16_t>, 7> exactaTicketSecond;
  Table<PerPlayer<double>, 7> exactaTicketAmount;
  PerPlayer<std::int16_t> winBetsLeft;
  PerPlayer<std::int16_t> placeBetsLeft;
  PerPlayer<std::int16_t> showBetsLeft;
  PerPlayer<std::int16_t> exactaBetsLeft;
  PerPlayer<std::int16_t> exactaNextSlot;
  // The real track's trifecta, superfecta and quinella tickets of this
  // race, every player's, in the order they were bought.
  Table<ExoticTicket, RACE_EXOTIC_TICKETS> exoticTicket;
  std::int16_t exoticTicketCount = 0;
};

// One pool of the daily double or a pick: its kind, the race of its first
// leg, the money in it and, leg by leg as they are run, each leg's winner
// and the crowd's share of its money on that winner.
struct SpanPool {
  Exotic kind = Exotic::DailyDouble;
  std::int16_t firstRace = 0;  // 0: an unused place
  double crowdGross = 0.0;     // the crowd's money, before the take
  double playersGross = 0.0;   // the players' money in it
  Combo winners{};             // the winner of each leg run so far
  std::array<double, 4> winnerShare{};
};

// The real track's daily double and pick tickets still waiting for a leg,
// and the pools they are in. Wagering sells them; settlement runs their
// legs, pays them after the last and refunds them when the day ends first;
// the journal keeps them across a stop between their legs.
struct LiveTickets {
  Table<ExoticTicket, LIVE_TICKETS> liveTicket;
  std::int16_t liveTicketCount = 0;
  Table<SpanPool, SPAN_POOLS> spanPool;
};

// The card: eight horses, h = post position = program number. Drawn by the
// race card from the horse and jockey files; the post-race update writes
// the race into the same records and keeps this copy in step with them.
struct Card {
  char raceClass = ' ';                // 'A'..'E'
  Table<std::int16_t, 72> usedHorses;  // horses carded today, in order
  std::int16_t usedHorseCount = 0;
  PerHorse<std::int16_t> horseRecordNo;        // record in the three horse files
  PerHorse<Text<15>> horseName;                // padded with blanks, for columns
  PerHorse<Text<15>> horseNameTrim;            // for sentences
  Table<PerHorse<std::int16_t>, 6> segFigure;  // segFigure[s][h]
  PerHorse<std::int16_t> lateFigure;
  PerHorse<std::int16_t> midFigure;
  PerHorse<std::int16_t> classRating;  // 0..109
  PerHorse<std::int16_t> weightCarried;
  PerHorse<std::int16_t> jockeyRecordNo;  // 1..24, distinct within a race
  PerHorse<Text<12>> jockeyName;
  PerHorse<std::int16_t> jockeyStarts;
  PerHorse<std::int16_t> jockeyWins;
  PerHorse<std::int16_t> jockeyPlaces;
  PerHorse<std::int16_t> jockeyShows;
  PerHorse<std::int16_t> careerStarts;
  PerHorse<std::int16_t> careerWins;
  PerHorse<std::int16_t> careerPlaces;  // second places only
  PerHorse<std::int16_t> careerShows;   // third places only
  PerHorse<std::int16_t> careerNextSlot;

  // Past performances, [r][h] and [c][r][h]; r = 3 is the most recent.
  PerPast<PerHorse<Text<5>>> ppRaceLabel;  // "  7-3": day in 3, hyphen, race
  PerPast<PerHorse<Text<4>>> ppTime1;      // leader at the half mile
  PerPast<PerHorse<Text<6>>> ppTime2;      // leader at the stretch
  PerPast<PerHorse<Text<6>>> ppTime3;      // winner's time
  PerPast<PerHorse<Text<5>>> ppJockeyName;
  PerPast<PerHorse<std::int16_t>> ppJockeyNo;
  PerPast<PerHorse<std::int16_t>> ppWeight;
  PerPast<PerHorse<Text<4>>> ppOdds;
  PerPast<PerHorse<char>> ppClass;
  PerPast<PerHorse<std::int16_t>> ppPost;  // 0 = no such past race
  PerCall<PerPast<PerHorse<std::int16_t>>> ppCallPos;
  PerCall<PerPast<PerHorse<Text<3>>>> ppCallLen;
  PerPast<PerHorse<std::int16_t>> ppRating;
};

// The tote: the pools, the odds the board shows and the betting's clock.
// Written by tote/; the betting stage closes the betting and says when the
// odds are final, and the race marks the favourite on the decimal odds.
struct Tote {
  std::int16_t bettingClosed = 0;  // selects the late money of the race start
  std::int16_t oddsFinal = 0;      // the odds line says FINAL ODDS
  std::int16_t postTimeMinutes = 0;
  PerHorse<double> winPool;
  PerHorse<double> placePool;
  PerHorse<double> showPool;
  Table<double, EXACTA_PAIRS> exactaPool;  // by ExactaIndex(i, j)
  double winPoolNet = 0.0;
  double placePoolNet = 0.0;
  double showPoolNet = 0.0;
  double exactaPoolNet = 0.0;
  // The real track's other pools of this race, by ExoticIndex, before the
  // take: the crowd's money and the players'. For the daily double and the
  // picks, the pool whose first leg this race is (its later legs are kept
  // in LiveTickets::spanPool).
  std::array<double, EXOTIC_KINDS> exoticCrowd{};
  std::array<double, EXOTIC_KINDS> exoticPlayers{};
  PerHorse<double> toteRating;
  PerHorse<double> oddsValue;         // 0.1..99.9 to one (a real track 999.9)
  PerHorse<Text<4>> oddsText;         // " 5-2"
  PerHorse<Text<4>> oddsDecimalText;  // " 2.5"; the favourite's gets '^'
  PerHorse<Text<4>> morningLineText;
};

// The real track's public bets what it makes of these: each horse's chance
// to win, to finish in the first two and in the first three, and each
// ordered pair's chance to finish first and second, estimated at the card.
// Written by the chance estimate (race/), read by the real market (tote/).
struct Chances {
  PerHorse<double> winChance;
  PerHorse<double> placeChance;
  PerHorse<double> showChance;
  Table<double, EXACTA_PAIRS> exactaChance;  // by ExactaIndex(i, j)
  // To finish in the first four: the tote's other pools reckon the fourth
  // place with it (tote/tote.h).
  PerHorse<double> fourChance;
};

// Today's race as run: written by race/ (the inquiry may move a horse).
struct TodaysRace {
  PerHorse<std::int16_t> finishOrder;            // finishOrder[k]: the horse at position k
  PerCall<PerHorse<std::int16_t>> todayCallPos;  // [c][h]; c = 7 is official
  PerCall<PerHorse<Text<3>>> todayCallLen;
  PerCall<PerHorse<Text<4>>> callMargin;
  // The tenths of a length the chart's two texts were read from, [c][h]:
  // behind the leader (the leader's: its lead over second) and over the
  // next horse; NO_TENTHS where the chart shows "inq", "dq" or no margin.
  PerCall<PerHorse<std::int16_t>> todayBehindTenths;
  PerCall<PerHorse<std::int16_t>> callMarginTenths;
  // The stewards' look, for the race log: the photo as PhotoRecord::kind
  // (race/race.h; 0 none, 1..3 for that place, 4 first and third) and the
  // horse a foul was lodged against (0 none).
  int photoKind = 0;
  std::int16_t foulAgainst = 0;
  PerHorse<Text<4>> halfMileTime;
  PerHorse<Text<6>> stretchTime;
  PerHorse<Text<6>> finalTime;
  PerHorse<Text<6>> winningTime;
  PerHorse<std::int16_t> todayRating;  // 0..99
  PerHorse<Text<20>> callPhrase;
};

// The handicappers of the current race, written by handicapping/.
// Handicapper k: 1 "Dependable Kolt" (recent finishes and career),
// 2 "Never Miss Brun" (class figure), 3 "Reliable Tib" (speed ratings).
// Worked out once per race (consensusDone), because two of the scores
// draw random numbers and the picks must not change between showings.
struct Handicaps {
  std::int16_t consensusDone = 0;
  Table<PerHorse<std::int16_t>, 3> handicapScore;  // [k][h]
  Table<PerHorse<std::int16_t>, 3> handicapPick;   // [k][n]: handicapper k's pick n
  PerHorse<std::int16_t> consensusPoints;          // [h], 0..15
  PerHorse<std::int16_t> consensusPick;            // [n]: the horse of consensus pick n
};

// The race's payoffs and what the players chose after them, written by
// settlement/.
struct Results {
  double winPayoff = 0.0;
  double placePayoffFirst = 0.0;
  double placePayoffSecond = 0.0;
  double showPayoffFirst = 0.0;
  double showPayoffSecond = 0.0;
  double showPayoffThird = 0.0;
  double exactaPayoff = 0.0;
  // The real track's other pools, by ExoticIndex: what each pays on its
  // unit (shell/wagers.h) and the combination it pays on. A race pays the
  // trifecta, superfecta and quinella of its finish and the daily double
  // and picks whose last leg it was; 0 where it pays none.
  std::array<double, EXOTIC_KINDS> exoticPayoff{};
  std::array<Combo, EXOTIC_KINDS> exoticWinners{};
  // The daily double and pick tickets whose last leg this race was, as
  // they were bought, and what each paid (0 for a loser).
  Table<ExoticTicket, LIVE_TICKETS> endedTicket;
  Table<double, LIVE_TICKETS> endedTicketPaid;
  std::int16_t endedTicketCount = 0;
  std::int16_t resultsAction = ACTION_GO_ON;
};

struct GameState : Settings,
                   DayProgress,
                   Players,
                   Turns,
                   Tickets,
                   LiveTickets,
                   Card,
                   Tote,
                   Chances,
                   TodaysRace,
                   Handicaps,
                   Results {
  ScreenScratch screen;
};

// random(n): 0..n-1 from the day's generator.
inline std::int64_t Random(DayProgress& day, std::int64_t n) { return day.rng.Draw(n); }

// The nearest whole number, halves away from zero: nearest(2.5) = 3.
std::int64_t NearestBeyondExact(double x);
inline std::int64_t Nearest(double x) {
  // Below 2^52 a double's whole part and the fraction left over are both
  // exact, so the rounding is a truncation and a look at the fraction; the
  // race and the tote round hundreds of times a race, and a library call
  // each time weighs. Larger values (and NaN) go to the library.
  if (!(std::fabs(x) < 0x1p52)) return NearestBeyondExact(x);
  const auto whole = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(whole);
  return whole + static_cast<std::int64_t>(fraction >= 0.5) -
         static_cast<std::int64_t>(fraction <= -0.5);
}

// The amount shown as borrowed, and the season's net earnings.
inline double BorrowedShown(const Players& players, int p) {
  return players.borrowed[p] - STARTING_STAKE;
}
inline double NetEarnings(const Players& players, int p) {
  return players.bankroll[p] - players.borrowed[p];
}

}  // namespace torvale

// Settlement: payoffs and results, cashing, standings, the racing chart and
// the post-race file updates.
#pragma once

#include <string>
#include <vector>

#include "shell/game_state.h"

namespace torvale {

struct RaceRecord;
struct LiveTicketsRecord;

// --- Results ---------------------------------------------------------------
// Results, payoffs, cashing and standings; leaves resultsAction. With the
// record of the race just run, V shows that race again.
void ShowOfficialResults(GameState& gs, const RaceRecord* race = nullptr);
// The seven official payoffs from finishOrder and the final pools. The same
// values every time within a race; nothing else changes.
void ComputePayoffs(const Settings& settings, const Tote& tote, const TodaysRace& todaysRace,
                    Results& results);
// Where the track sells them, the trifecta's, superfecta's and quinella's
// payoffs (per unit: $1, $1, $2) and the combinations they pay on, from the
// race's finish, the pools, the crowd's shares of them by the chances and
// the players' tickets on the winners; elsewhere those three are 0. The
// daily double and the picks are left as they are.
void ComputeExoticPayoffs(const Settings& settings, const Tote& tote, const Chances& chances,
                          const TodaysRace& todaysRace, const Tickets& tickets, Results& results);
// Rows 13 to 25 of the results screen: the order, the payoffs, the first
// four and the winning time (rows 1 to 12 keep what is on them).
void DrawResultsScreen(GameState& gs);

// --- The daily double and the picks (the real track) -----------------------
// Once a race, after it is run and before its results: opens the pools
// whose first leg this race is (each whose legs fit within the day, with
// this race's closing money), gives every open pool this leg's winner and
// the crowd's share on it, and at a pool's last leg puts its payoff and
// winners in the results and moves its tickets from the live ones to the
// ended ones with what each pays (credited by the ticket screens). Where
// the track sells no such pools it only clears the results of them.
void RunSpanLegs(const Settings& settings, const DayProgress& day, const Tote& tote,
                 const Chances& chances, const TodaysRace& todaysRace, LiveTickets& live,
                 Results& results);
// The day ends after `race` with tickets still live: each is refunded in
// full to its player's bankroll and counted in that race's profit (which
// the day's result and the standings add up), and the live tickets and
// pools are emptied. The tickets refunded, as they were bought.
std::vector<ExoticTicket> RefundLiveTickets(Players& players, LiveTickets& live, int race);
// The live tickets as their record keeps them after this race of the day:
// each with its player's record number.
LiveTicketsRecord LiveTicketsRecordOf(const DayProgress& day, const Players& players,
                                      const LiveTickets& live);
// At start, after the pending update is finished and before anyone
// registers: the tickets a stopped game left live (its day never reached
// their last leg) go back to their players' records, each with its refund's
// line in tickets.csv (as of the day and race that left it), and the
// record of them is emptied, as one change through the journal. True when
// there were any.
bool RefundStrandedTickets(Track track);

// --- Cashing ---------------------------------------------------------------
enum class TicketKind { Win, Place, Show, Exacta };
// What one ticket returns, 0 when it loses. `second` is only read for an
// exacta. Not rounded.
double TicketReturn(const TodaysRace& todaysRace, const Results& results, TicketKind kind,
                    int first, int second, double stake);
// Pays every player's tickets and holds each bankroll at the floor or pays
// loans back from above it. Once per race.
void SettleRace(GameState& gs);
// The ticket screens, settling first when no screen was shown yet this race;
// ACTION_GO_ON (to the standings) or ACTION_BACK_TO_RESULTS.
int CashTickets(GameState& gs);

// --- Standings -------------------------------------------------------------
// ACTION_GO_ON, ACTION_BACK_TO_RESULTS or ACTION_QUIT.
int ShowStandings(GameState& gs);

// --- Racing chart and printed results -----------------------------------
// The chart over rows 13 to 25 of the results screen; returns after a key.
void ShowRacingChart(const Settings& settings, const Card& card, const Tote& tote,
                     const TodaysRace& todaysRace);
// One or two printed copies of the race result (or none on C); returns with
// the screen cleared and the program and the odds line drawn again.
void PrintResults(GameState& gs);

// --- Post-race update ------------------------------------------------------
// The race goes into the horse, jockey, player and career files, all four or
// none of them (through the journal), and a quit makes this race the last.
// Calls no console function, so headless days use it as it is.
void PostRaceUpdate(GameState& gs);
// At the start of a day, once the pending update is finished: where the
// track's rules keep the season's columns, whether races.csv has them (a
// log begun before they were kept keeps its shape) and how many races the
// records hold (seasonLog, racesBeforeToday); elsewhere nothing is read.
void StartSeasonLog(GameState& gs);
// At start, before anything reads the data files: an update that was cut
// off after its journal was complete is finished; a journal that was still
// being written is dropped, which leaves the files as they were before it.
// A journal of another set or another point, or anything found under its
// name that is no journal, is set aside: what the player is to be told of
// it once the screen is his terminal again, or an empty text.
std::string RecoverPostRaceUpdate();

}  // namespace torvale

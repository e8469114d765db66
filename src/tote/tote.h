// The tote: the odds ladder, the pools with their public money, and the
// program, odds line and tote board screens.
//
// Every price of the game comes from the pools: ComputeOdds turns the win
// pool into each horse's odds, the probable exacta payoffs and (later) the
// official payoffs read the pools directly.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/game_state.h"

namespace torvale {

inline constexpr double ODDS_MIN = 0.1;
inline constexpr double ODDS_MAX = 99.9;

// One step of the odds ladder: the smallest odds value that reads as `text`.
struct OddsStep {
  double threshold;
  std::string_view text;  // always four characters
};

// The prices a horse can be quoted at, in ascending order. The half-point
// steps start at 2.45, 3.45 and 4.45 because the one-decimal price already
// shows 2.5, 3.5 and 4.5 from there on, and the two should agree. "99-1" is
// only ever the capped value itself.
// clang-format off
inline constexpr std::array<OddsStep, 45> ODDS_LADDER = {{
    {0.1, "1-10"}, {0.2, " 1-5"}, {0.3, " 2-5"}, {0.5, " 1-2"}, {0.6, " 3-5"}, {0.8, " 4-5"},
    {1.0, " 1-1"}, {1.2, " 6-5"}, {1.4, " 7-5"}, {1.5, " 3-2"}, {1.6, " 8-5"}, {1.8, " 9-5"},
    {2.0, " 2-1"}, {2.45, " 5-2"}, {3.0, " 3-1"}, {3.45, " 7-2"}, {4.0, " 4-1"}, {4.45, " 9-2"},
    {5, " 5-1"}, {6, " 6-1"}, {7, " 7-1"}, {8, " 8-1"}, {9, " 9-1"}, {10, "10-1"},
    {11, "11-1"}, {12, "12-1"}, {13, "13-1"}, {14, "14-1"}, {15, "15-1"}, {16, "16-1"},
    {17, "17-1"}, {18, "18-1"}, {19, "19-1"}, {20, "20-1"},
    {25, "25-1"}, {30, "30-1"}, {35, "35-1"}, {40, "40-1"}, {45, "45-1"}, {50, "50-1"},
    {60, "60-1"}, {70, "70-1"}, {80, "80-1"}, {90, "90-1"},
    {99.9, "99-1"},  // exactly the cap
}};
// clang-format on

// The ladder text of an odds value already held to ODDS_MIN..ODDS_MAX: the
// step with the greatest threshold not above it.
std::string_view OddsLadderText(double value);
// A raw price held to ODDS_MIN..longest (the track's longest price; the
// classic's is ODDS_MAX).
double ClampOdds(double raw, double longest = ODDS_MAX);
// An odds value in four columns: " 2.5", "99.9", and from 100 on the whole
// odds, " 150".
std::string BoardDecimal(double value);

// --- Odds ------------------------------------------------------------------
// oddsValue, oddsText and oddsDecimalText of all eight horses from winPool
// and winPoolNet, held to ODDS_MIN and the track's longest price (past
// ODDS_MAX the ladder reads "99-1"). Leaves morningLineText alone.
void ComputeOdds(const Settings& settings, Tote& tote);

// --- Pools -----------------------------------------------------------------
// An ordered pair of different horses as 1..56: (1,2) = 1, (1,8) = 7,
// (2,1) = 8, (8,7) = 56.
int ExactaIndex(int i, int j);
// nearest(10 x) / 10.
double RoundToTenth(double x);

// Resets and seeds every pool for a new card, then the odds and the
// morning line.
void SeedTotePools(const Settings& settings, const Card& card, const Chances& chances,
                   DayProgress& day, Tote& tote);
// One portion of public money on every pool, then ComputeOdds. With betting
// closed (bettingClosed = 1) it is the late surge of the race start.
void UpdateTotePools(const Settings& settings, const Chances& chances, DayProgress& day,
                     Tote& tote);
// A ticket's stake into its pool, and into the pool's net at the payout rate.
void AddWinMoney(const Settings& settings, Tote& tote, int h, double amount);
void AddPlaceMoney(const Settings& settings, Tote& tote, int h, double amount);
void AddShowMoney(const Settings& settings, Tote& tote, int h, double amount);
void AddExactaMoney(const Settings& settings, Tote& tote, int i, int j, double amount);
// The $5 return the pair with index c would pay now.
double ProbableExactaPayoff(const Tote& tote, int c);

// The opening money m of horse h, from its toteRating and its card data;
// never below 1. The seeding makes the horse's pools from it.
double SeedMoney(const Card& card, const Tote& tote, int h);
// Horse h's opening win, place and show pools from its money m, added to the
// (not yet rated) net sums.
void SeedHorsePools(DayProgress& day, Tote& tote, int h, double m);

// --- The real track's other pools ----------------------------------------
// The trifecta, superfecta and quinella are one race's pools; the daily
// double and the picks span races in a row (shell/wagers.h). A pool's crowd
// holds every combination, so every combination pays.

// What a payoff of the kind is quoted for: $2 for the quinella and the
// daily double, $1 for the rest.
double ExoticPayoffUnit(Exotic kind);
// The chance of an in-race combination as the chance estimate sees it: the
// first two as its pairs, the third and the fourth drawn from those left by
// each horse's chance to run third and fourth (a quinella: its pair in
// either order). 0 for a combination that cannot be.
double OrderChance(Exotic kind, const Chances& chances, const Combo& combo);
// The field in the order the crowd rates it (its win view), the best first.
std::array<std::int16_t, FIELD_SIZE> CrowdChoices(const Chances& chances);
// The crowd's share of its money in this race's pool of `kind` (trifecta,
// superfecta, quinella) on `combo` (a quinella's pair in either order): its
// view of the combination's chance with its bias, and the box bettors'
// spread. Over every combination of the kind the shares sum to 1, and none
// is 0; a combination that cannot be has 0.
double CrowdShare(Exotic kind, const Chances& chances, const Combo& combo);
// The crowd's share of a span pool's money on `horse` to win this leg: the
// win crowd's view with a little on every horse (sums to 1 over the field).
double CrowdLegShare(const Chances& chances, int horse);
// The pool less the take over the money on the winning combination, per
// `unit` dollars, down to the dime and never below unit + 0.10; 0 when
// nothing is on the winner (which the crowd never leaves).
double ExoticPayoff(double grossPool, double take, double onWinner, double unit);
// A span pool's payoff at its last leg: its crowd's money on the winners is
// crowdGross times each leg's winnerShare, and `playersOnWinners` the
// players' money on the winning combination.
double SpanPoolPayoff(const SpanPool& pool, double take, double playersOnWinners);
// The players' money into this race's pool of `kind` (a span kind's: the
// pool whose first leg this race is).
void AddExoticMoney(Tote& tote, Exotic kind, double amount);

// --- Screens -----------------------------------------------------------
// Rows 1..8: the day, the race and its class, the horses with their morning
// line and career.
void ShowProgram(const Settings& settings, const DayProgress& day, const Card& card,
                 const Tote& tote);
// Rows 9..12: the odds now or final, and the minutes to post, which come a
// minute nearer with every showing.
void ShowOddsLine(const Settings& settings, Tote& tote);
// The whole screen, until a key. While betting is open the public bets
// again under it (UpdateTotePools), so it takes what the pools take.
// Before the daily double's second leg (the betting passes the live
// tickets), its probables on row 24.
void ShowToteBoard(const Settings& settings, const Chances& chances, DayProgress& day, Tote& tote,
                   const LiveTickets& live = LiveTickets{});

// --- The daily double across its races ------------------------------------
// Whether the ticket is one of the pool's: its kind and first leg.
bool InSpanPool(const ExoticTicket& ticket, const SpanPool& pool);
// The players' money in the pool on the combination: the stakes of the
// live tickets of that pool that hold it.
double SpanStakesOn(const LiveTickets& live, const SpanPool& pool, const Combo& combo);
// The daily double pool whose second leg is this race, its first leg run;
// nullptr when none is open.
const SpanPool* SecondLegDailyDouble(const DayProgress& day, const LiveTickets& live);
// What a $2 daily double ticket on that pool's first winner and `horse`
// would pay if `horse` won this race: the pool as its first leg closed it,
// the crowd's share of it on `horse` at this race's chances, and the
// players' tickets on the pair. 0 where no such pool is open.
double DailyDoubleProbable(const Settings& settings, const DayProgress& day,
                           const LiveTickets& live, const Chances& chances, int horse);

}  // namespace torvale

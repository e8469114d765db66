// What the simulator keeps of one headless race, and the tables it makes of
// many: win rate by betting rank, winning times by class, payoffs, photos,
// inquiries and the track's take.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "race/race.h"
#include "shell/game_state.h"

namespace torvale::world {

struct RaceSample {
  std::int16_t day = 0;
  std::int16_t raceNumber = 0;
  char raceClass = ' ';
  int winner = 0;             // program number
  int winnerRecordNo = 0;     // in the horse files
  int winnerBettingRank = 0;  // 1 = the favourite, the most win money
  double winnerOdds = 0.0;
  double winningSeconds = 0.0;
  bool photo = false;         // the stewards looked at a photo for a place
  bool inquiry = false;       // a foul was lodged against one of the first three
  bool disqualified = false;  // and it was placed fourth
  double grossPools = 0.0;    // all the money bet, every pool
  double netPools = 0.0;      // what the pools pay back
  // $2 win, place, show and $5 exacta payoffs of the official order.
  double winPayoff = 0.0;
  double placePayoff = 0.0;
  double showPayoff = 0.0;
  double exactaPayoff = 0.0;
};

// The seconds of a time text "1:41.0" (also "1:9.5"); nullopt for a time
// that is not one (" fell ").
std::optional<double> SecondsOf(std::string_view time);

// The sample of the race that has just been run in gs.
RaceSample SampleRace(const GameState& gs, const RaceRecord& race);

// Betting ranks 1..8 by the win pools, the game's own ordering rule (the
// favourite is the horse the race marks with '^').
PerHorse<int> BettingRanks(const GameState& gs);

// Win rates of the first three betting choices in real racing, in per cent.
struct Anchor {
  int rank;
  double percent;
  const char* note;
};
inline constexpr std::array<Anchor, 3> REAL_RACING = {{
    {1, 36.7, "favourites: North America 2009, 55,984 races; about 35% in fields of 8"},
    {2, 21.0, ""},
    {3, 14.0, ""},
}};

// The report printed by torvale-sim, made from the samples. `set` names
// the data set in the heading.
std::string Report(const std::vector<RaceSample>& samples, const std::string& set);

// The line on the set itself: the horse with the best share of wins among
// those with ten or more starts, read from the data files (or images) in use.
std::string BestRecordLine();

// The csv heading line and one line per race.
std::string CsvHeading();
std::string CsvLine(int index, const RaceSample& s);

// The p-th quantile (0..1) of the values, nearest rank; 0 for none.
double Quantile(std::vector<double> values, double p);

}  // namespace torvale::world

// Jockey standings: the 24 jockeys by how often they finish in the money,
// read fresh from the jockey file at every showing.
#include <string>

#include "data/data_files.h"
#include "handicapping/handicapping.h"
#include "handicapping/handicapping_internal.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "shell/ranking.h"

namespace torvale {

// Turns the jockey file into a ranked table and shows its head on the screen. ReadJockeyStandings
// reads each record, works out its ratio with InTheMoneyRatio and sorts by it; ShowJockeyStandings
// prints the first ten places and leaves the lower half to ShowConsensusPicks. Nothing is kept
// between showings.
double InTheMoneyRatio(int mounts, int wins, int seconds, int thirds) {
  if (mounts <= 0) return 0.0;
  // The cast comes before the division, or whole-number division would drop the fraction: 3 + 4 +
  // 2 in 20 mounts gives 0.45.
  return static_cast<double>(wins + seconds + thirds) / mounts;
}

Table<JockeyStanding, JOCKEY_COUNT> ReadJockeyStandings() {
  Table<JockeyStanding, JOCKEY_COUNT> byRecord;
  Table<double, JOCKEY_COUNT> ratios;
  for (int j = 1; j <= JOCKEY_COUNT; ++j) {
    const JockeyRecord r = ReadJockey(j);
    byRecord[j] = {PaddedName(r.name, r.name.capacity()),
                   r.mounts,
                   r.wins,
                   r.seconds,
                   r.thirds,
                   InTheMoneyRatio(r.mounts, r.wins, r.seconds, r.thirds)};
    ratios[j] = byRecord[j].ratio;
  }
  // order[n] is the record number of the jockey in place n, so the loop below only copies records
  // into their places.
  const Table<int, JOCKEY_COUNT> order = OrderOfStandings(RankByValue(ratios));
  Table<JockeyStanding, JOCKEY_COUNT> standings;
  for (int n = 1; n <= JOCKEY_COUNT; ++n)
    standings[n] = byRecord[order[n]];
  return standings;
}

void ShowJockeyStandings(const Settings& settings, const Card& card, DayProgress& day,
                         Handicaps& handicaps) {
  const Table<JockeyStanding, JOCKEY_COUNT> jockeys = ReadJockeyStandings();
  ClearScreen();
  InColour(settings, colour::TITLE);
  WriteAt(29, 1, "Top Ten Jockey Standings");
  InColour(settings, colour::HEADING);
  WriteAt(5, 3, "Name           Races    Win Place Show   In The Money %");
  for (int n = 1; n <= TOP_JOCKEYS; ++n) {
    const JockeyStanding& j = jockeys[n];
    // First place stands on row 5 and tenth on row 14.
    GotoXY(5, 4 + n);
    InColour(settings, colour::LABEL);
    Write(j.name + "   ");
    InColour(settings, colour::TEXT);
    Write(Num(j.mounts) + "  =  " + Num(j.wins) + " " + Num(j.seconds) + " " + Num(j.thirds) +
          "   " + Real(j.ratio, 1, 2));
  }
  ShowConsensusPicks(settings, card, day, handicaps);
}

}  // namespace torvale

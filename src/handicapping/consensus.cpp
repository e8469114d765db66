// The three handicappers and their consensus: each ranks the card by a
// score of his own, and the consensus adds 5, 3 and 1 points for every
// first, second and third pick.
#include <cstdint>
#include <string>

#include "handicapping/handicapping.h"
#include "shell/colours.h"
#include "shell/console.h"
#include "shell/ranking.h"

namespace torvale {

namespace {

constexpr int KOLT = 1;  // recent finishes and the career record
constexpr int BRUN = 2;  // class figure, the lowest first
constexpr int TIB = 3;   // recent speed ratings

constexpr int PICKS_SHOWN = 3;
constexpr int PICK_POINTS[PICKS_SHOWN + 1] = {0, 5, 3, 1};

std::int16_t KoltScore(GameState& gs, int h) {
  const int f1 = gs.ppCallPos[CALLS][1][h];
  const int f2 = gs.ppCallPos[CALLS][2][h];
  const int f3 = gs.ppCallPos[CALLS][3][h];
  std::int64_t score = 50 - f1 - 2 * f2 - 3 * f3;
  // A horse without a finish to go on gets a guess instead.
  if (score == 50) score = Random(gs, 20);
  const double record = 2.0 * gs.careerPlaces[h] + 3.0 * gs.careerWins[h] + gs.careerShows[h];
  score += Nearest((record + 0.01) / (gs.careerStarts[h] + 0.01) * 10);
  return static_cast<std::int16_t>(score);
}

std::int16_t TibScore(GameState& gs, int h) {
  std::int64_t score = gs.ppRating[1][h] + 2 * gs.ppRating[2][h] + 3 * gs.ppRating[3][h];
  if (score == 0) score = Random(gs, 240);
  return static_cast<std::int16_t>(score);
}

void StorePicks(GameState& gs, int k, const PerHorse<int>& standing) {
  const PerHorse<int> order = OrderOfStandings(standing);
  for (int n = 1; n <= FIELD_SIZE; ++n)
    gs.handicapPick[k][n] = static_cast<std::int16_t>(order[n]);
}

}  // namespace

void ComputeConsensus(GameState& gs) {
  if (gs.consensusDone != 0) return;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.handicapScore[KOLT][h] = KoltScore(gs, h);
    gs.handicapScore[BRUN][h] = gs.classRating[h];
    gs.handicapScore[TIB][h] = TibScore(gs, h);
  }
  StorePicks(gs, KOLT, RankByValue(gs.handicapScore[KOLT]));
  // The lowest class figure first; negating keeps the higher horse number
  // first among equals, as everywhere else.
  PerHorse<int> lowestFirst;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    lowestFirst[h] = -gs.handicapScore[BRUN][h];
  StorePicks(gs, BRUN, RankByValue(lowestFirst));
  StorePicks(gs, TIB, RankByValue(gs.handicapScore[TIB]));

  gs.consensusPoints.Fill(0);
  for (int k = 1; k <= HANDICAPPERS; ++k) {
    for (int n = 1; n <= PICKS_SHOWN; ++n) {
      const int h = gs.handicapPick[k][n];
      gs.consensusPoints[h] = static_cast<std::int16_t>(gs.consensusPoints[h] + PICK_POINTS[n]);
    }
  }
  const PerHorse<int> order = OrderOfStandings(RankByValue(gs.consensusPoints));
  for (int n = 1; n <= FIELD_SIZE; ++n)
    gs.consensusPick[n] = static_cast<std::int16_t>(order[n]);
  gs.consensusDone = 1;
}

void ShowConsensusPicks(GameState& gs) {
  ComputeConsensus(gs);
  InColour(gs, colour::TITLE);
  WriteAt(36, 17, "CONSENUS");
  InColour(gs, colour::HEADING);
  WriteAt(3, 19, "Dependable Kolt  Never Miss Brun  Reliable Tib      Consenus");
  WriteAt(3, 21, "Win");
  WriteAt(3, 22, "Place");
  WriteAt(3, 23, "Show");
  InColour(gs, colour::LABEL);
  for (int n = 1; n <= PICKS_SHOWN; ++n) {
    const int c = gs.consensusPick[n];
    WriteAt(3, 20 + n,
            gs.horseName[gs.handicapPick[KOLT][n]] + "  " + gs.horseName[gs.handicapPick[BRUN][n]] +
                "  " + gs.horseName[gs.handicapPick[TIB][n]] + "   " + gs.horseNameTrim[c] + " " +
                Num(gs.consensusPoints[c]));
  }
  InColour(gs, colour::TITLE);
  WriteAt(29, 25, "Press <ANY> To Continue");
  ReadKey();
  SetTextColor(colour::TEXT);
}

}  // namespace torvale

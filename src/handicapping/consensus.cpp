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

std::int16_t KoltScore(const Card& card, DayProgress& day, int h) {
  const int f1 = card.ppCallPos[CALLS][1][h];
  const int f2 = card.ppCallPos[CALLS][2][h];
  const int f3 = card.ppCallPos[CALLS][3][h];
  std::int64_t score = 50 - f1 - 2 * f2 - 3 * f3;
  // A horse without a finish to go on gets a guess instead.
  if (score == 50) score = Random(day, 20);
  const double record = 2.0 * card.careerPlaces[h] + 3.0 * card.careerWins[h] + card.careerShows[h];
  score += Nearest((record + 0.01) / (card.careerStarts[h] + 0.01) * 10);
  return static_cast<std::int16_t>(score);
}

std::int16_t TibScore(const Card& card, DayProgress& day, int h) {
  std::int64_t score = card.ppRating[1][h] + 2 * card.ppRating[2][h] + 3 * card.ppRating[3][h];
  if (score == 0) score = Random(day, 240);
  return static_cast<std::int16_t>(score);
}

void StorePicks(Handicaps& handicaps, int k, const PerHorse<int>& standing) {
  const PerHorse<int> order = OrderOfStandings(standing);
  for (int n = 1; n <= FIELD_SIZE; ++n)
    handicaps.handicapPick[k][n] = static_cast<std::int16_t>(order[n]);
}

}  // namespace

void ComputeConsensus(const Card& card, DayProgress& day, Handicaps& handicaps) {
  if (handicaps.consensusDone != 0) return;
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    handicaps.handicapScore[KOLT][h] = KoltScore(card, day, h);
    handicaps.handicapScore[BRUN][h] = card.classRating[h];
    handicaps.handicapScore[TIB][h] = TibScore(card, day, h);
  }
  StorePicks(handicaps, KOLT, RankByValue(handicaps.handicapScore[KOLT]));
  // The lowest class figure first; negating keeps the higher horse number
  // first among equals, as everywhere else.
  PerHorse<int> lowestFirst;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    lowestFirst[h] = -handicaps.handicapScore[BRUN][h];
  StorePicks(handicaps, BRUN, RankByValue(lowestFirst));
  StorePicks(handicaps, TIB, RankByValue(handicaps.handicapScore[TIB]));

  handicaps.consensusPoints.Fill(0);
  for (int k = 1; k <= HANDICAPPERS; ++k) {
    for (int n = 1; n <= PICKS_SHOWN; ++n) {
      const int h = handicaps.handicapPick[k][n];
      handicaps.consensusPoints[h] =
          static_cast<std::int16_t>(handicaps.consensusPoints[h] + PICK_POINTS[n]);
    }
  }
  const PerHorse<int> order = OrderOfStandings(RankByValue(handicaps.consensusPoints));
  for (int n = 1; n <= FIELD_SIZE; ++n)
    handicaps.consensusPick[n] = static_cast<std::int16_t>(order[n]);
  handicaps.consensusDone = 1;
}

void ShowConsensusPicks(const Settings& settings, const Card& card, DayProgress& day,
                        Handicaps& handicaps) {
  ComputeConsensus(card, day, handicaps);
  InColour(settings, colour::TITLE);
  WriteAt(36, 17, "CONSENUS");
  InColour(settings, colour::HEADING);
  WriteAt(3, 19, "Dependable Kolt  Never Miss Brun  Reliable Tib      Consenus");
  WriteAt(3, 21, "Win");
  WriteAt(3, 22, "Place");
  WriteAt(3, 23, "Show");
  InColour(settings, colour::LABEL);
  for (int n = 1; n <= PICKS_SHOWN; ++n) {
    const int c = handicaps.consensusPick[n];
    WriteAt(3, 20 + n,
            card.horseName[handicaps.handicapPick[KOLT][n]] + "  " +
                card.horseName[handicaps.handicapPick[BRUN][n]] + "  " +
                card.horseName[handicaps.handicapPick[TIB][n]] + "   " + card.horseNameTrim[c] +
                " " + Num(handicaps.consensusPoints[c]));
  }
  InColour(settings, colour::TITLE);
  WriteAt(29, 25, "Press <ANY> To Continue");
  ReadKey();
  SetTextColor(colour::TEXT);
}

}  // namespace torvale

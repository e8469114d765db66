// The three handicappers' scores and picks, the consensus points, and the
// picks screen that shows them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "handicapping/handicapping.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Placed;

// Checks how ComputeConsensus turns a card into picks and how ShowConsensusPicks displays them.
// Past finishes and career counts feed Kolt's score, class ratings Brun's and speed ratings Tib's;
// each handicapper's scores become an order of all eight horses, and the first three in each order
// earn 5, 3 and 1 points towards the consensus order. The results stay in the GameState, with
// consensusDone marking them as made, so a later call keeps them until that flag is cleared. The
// tests pass one GameState for every parameter and read the results from it.
constexpr int KOLT = 1;
constexpr int BRUN = 2;
constexpr int TIB = 3;

using PerHorseValues = std::array<int, FIELD_SIZE>;

// A card whose only past race per horse (the most recent) finished at
// finish[h] with speed rating rating[h]; no career counts, so Kolt's
// career term is 10 for every horse and nothing is drawn at random.
GameState ConsensusCard(const PerHorseValues& finish, const PerHorseValues& classRating,
                        const PerHorseValues& rating) {
  // FormCard comes with past races of its own, so all of them are zeroed before the single race in
  // slot 3, the most recent, is set.
  GameState gs = testing::FormCard('Y');
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    for (int r = 1; r <= PAST_RACES; ++r)
      testing::SetPastRace(gs, r, h, 0, 0, 0);
    testing::SetPastRace(gs, 3, h, h, finish[h - 1], rating[h - 1]);
    // With no starts the career term is 0.01 / 0.01 * 10 = 10, the same for each horse, so Kolt's
    // order depends on the finishes alone.
    gs.careerStarts[h] = gs.careerWins[h] = gs.careerPlaces[h] = gs.careerShows[h] = 0;
    gs.classRating[h] = static_cast<std::int16_t>(classRating[h - 1]);
  }
  return gs;
}

// Returns the horse numbers from first pick to last; k is KOLT, BRUN or TIB, and 0 asks for the
// consensus order. The game's arrays count from 1, the returned vector from 0.
std::vector<int> Picks(const GameState& gs, int k) {
  std::vector<int> v;
  for (int n = 1; n <= FIELD_SIZE; ++n)
    v.push_back(k == 0 ? gs.consensusPick[n] : gs.handicapPick[k][n]);
  return v;
}

// Element h - 1 holds the points of horse h, in horse order and not in pick order.
std::vector<int> Points(const GameState& gs) {
  std::vector<int> v;
  for (int h = 1; h <= FIELD_SIZE; ++h)
    v.push_back(gs.consensusPoints[h]);
  return v;
}

// Kolt gives horse 6 50 - 3 * 1 + 10 = 57 and horse 2 50 - 3 * 2 + 10 = 54. Brun ranks the class
// ratings upwards from 10, Tib the speed ratings downwards from 90. All three lead with 6, 2, 8,
// which makes 3 * 5, 3 * 3 and 3 * 1 points.
TEST(ComputeConsensus, ThreeAgreeingHandicappersGiveFifteenNineAndThree) {
  GameState gs = ConsensusCard({5, 2, 6, 7, 8, 1, 4, 3}, {60, 20, 55, 50, 70, 10, 65, 30},
                               {40, 80, 30, 20, 10, 90, 50, 70});
  ComputeConsensus(gs, gs, gs);
  EXPECT_EQ(Picks(gs, KOLT), (std::vector<int>{6, 2, 8, 7, 1, 3, 4, 5}));
  EXPECT_EQ(Picks(gs, BRUN), (std::vector<int>{6, 2, 8, 4, 3, 1, 7, 5}));
  EXPECT_EQ(Picks(gs, TIB), (std::vector<int>{6, 2, 8, 7, 1, 3, 4, 5}));
  EXPECT_EQ(Points(gs), (std::vector<int>{0, 9, 0, 0, 0, 15, 0, 3}));
  // Nobody's pick: 0 points, the higher horse number first.
  EXPECT_EQ(Picks(gs, 0), (std::vector<int>{6, 2, 8, 7, 5, 4, 3, 1}));
  EXPECT_EQ(gs.consensusDone, 1);
}

TEST(ComputeConsensus, EqualPointsListTheHigherHorseFirst) {
  // Kolt picks 1, 2, 3; Brun 4, 5, 6; Tib 7, 8, 6.
  GameState gs = ConsensusCard({1, 2, 3, 4, 5, 6, 7, 8}, {90, 91, 92, 10, 11, 12, 93, 94},
                               {10, 11, 12, 13, 14, 30, 90, 80});
  ComputeConsensus(gs, gs, gs);
  EXPECT_EQ(Picks(gs, KOLT)[0], 1);
  EXPECT_EQ(Picks(gs, BRUN)[0], 4);
  EXPECT_EQ(Picks(gs, TIB), (std::vector<int>{7, 8, 6, 5, 4, 3, 2, 1}));
  // Horse 6 is third for both Brun and Tib and gets 1 + 1 = 2; horse 3 is third for Kolt alone and
  // gets 1.
  EXPECT_EQ(Points(gs), (std::vector<int>{5, 3, 1, 5, 3, 2, 5, 3}));
  EXPECT_EQ(Picks(gs, 0), (std::vector<int>{7, 4, 1, 8, 5, 2, 6, 3}));
}

// A rating of 0 ranks as the lowest figure, so horse 5 leads. Horses 7, 4 and 2 share 30, then 8,
// 3 and 1 share 40, and horse 6 with 109 comes last.
TEST(ComputeConsensus, BrunTakesTheLowestClassFigureAndTheHigherHorseAmongEquals) {
  GameState gs =
      ConsensusCard({1, 2, 3, 4, 5, 6, 7, 8}, {40, 30, 40, 30, 0, 109, 30, 40}, PerHorseValues{});
  ComputeConsensus(gs, gs, gs);
  EXPECT_EQ(Picks(gs, BRUN), (std::vector<int>{5, 7, 4, 2, 8, 3, 1, 6}));
}

// Kolt takes 50 less 1, 2 and 3 times the finishes of races 1, 2 and 3, then adds the rounded
// career term (3 * wins + 2 * places + shows + 0.01) / (starts + 0.01) * 10. Tib adds the ratings
// with the same weights: 80 + 2 * 70 + 3 * 90 = 490. Kolt's score may fall below zero: 50 - 12 -
// 24 - 36 = -22.
TEST(ComputeConsensus, KoltAndTibScores) {
  struct Case {
    const char* what;
    std::array<int, 3> finish;  // past races 1, 2, 3
    std::array<int, 3> rating;
    std::array<int, 4> career;  // starts, wins, places, shows
    int kolt;
    int tib;
  };
  const std::vector<Case> cases = {
      // 50 - 3 - 4 - 3 = 40; (2*3 + 3*2 + 1 + 0.01) / 10.01 * 10 = 13.0
      {"three races", {3, 2, 1}, {80, 70, 90}, {10, 2, 3, 1}, 53, 490},
      // 44 + nearest(3.01 / 1.01 * 10 = 29.8)
      {"one win from one start", {1, 1, 1}, {1, 0, 0}, {1, 1, 0, 0}, 74, 1},
      // A career without a place rounds down to nothing.
      {"no money from three starts", {8, 8, 8}, {0, 0, 33}, {3, 0, 0, 0}, 2, 99},
      {"far back", {12, 12, 12}, {5, 5, 5}, {3, 0, 0, 0}, -22, 30},
      // Only the most recent race: 50 - 3 * 4 = 38; 0.01 / 1.01 * 10 = 0.099
      {"one unplaced start", {0, 0, 4}, {0, 0, 50}, {1, 0, 0, 0}, 38, 150},
  };
  for (const Case& c : cases) {
    GameState gs = ConsensusCard({}, {}, {});
    const int h = 5;
    for (int r = 1; r <= PAST_RACES; ++r) {
      // The finish is stored as the position at the last call, index CALLS, and race r takes
      // element r - 1 of the case.
      gs.ppCallPos[CALLS][r][h] = static_cast<std::int16_t>(c.finish[r - 1]);
      gs.ppRating[r][h] = static_cast<std::int16_t>(c.rating[r - 1]);
    }
    gs.careerStarts[h] = static_cast<std::int16_t>(c.career[0]);
    gs.careerWins[h] = static_cast<std::int16_t>(c.career[1]);
    gs.careerPlaces[h] = static_cast<std::int16_t>(c.career[2]);
    gs.careerShows[h] = static_cast<std::int16_t>(c.career[3]);
    ComputeConsensus(gs, gs, gs);
    EXPECT_EQ(gs.handicapScore[KOLT][h], c.kolt) << c.what;
    EXPECT_EQ(gs.handicapScore[BRUN][h], gs.classRating[h]) << c.what;
    EXPECT_EQ(gs.handicapScore[TIB][h], c.tib) << c.what;
  }
}

// ConsensusCard gives race 3 a post number even when its lists are empty, so that race must be
// zeroed again before the horses count as unraced. The seed makes the drawn scores repeatable.
GameState UnracedCard(std::uint64_t seed) {
  GameState gs = ConsensusCard({}, {}, {});
  for (int h = 1; h <= FIELD_SIZE; ++h)
    testing::SetPastRace(gs, 3, h, 0, 0, 0);
  gs.rng.Seed(seed);
  return gs;
}

TEST(ComputeConsensus, AnUnracedCardDrawsItsScores) {
  // The starting bounds lie outside the expected scores, so the first score seen replaces them.
  int lowestKolt = 1000, highestKolt = -1000, lowestTib = 1000, highestTib = -1000;
  // 200 cards of 8 horses give 1600 scores for each handicapper, enough for Kolt's 20 possible
  // values to show both ends. Tib's far wider range is checked only for its limits and its spread.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    GameState gs = UnracedCard(seed);
    ComputeConsensus(gs, gs, gs);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      lowestKolt = std::min<int>(lowestKolt, gs.handicapScore[KOLT][h]);
      highestKolt = std::max<int>(highestKolt, gs.handicapScore[KOLT][h]);
      lowestTib = std::min<int>(lowestTib, gs.handicapScore[TIB][h]);
      highestTib = std::max<int>(highestTib, gs.handicapScore[TIB][h]);
    }
  }
  // random(20) plus the career term of an unraced horse, 10.
  EXPECT_EQ(lowestKolt, 10);
  EXPECT_EQ(highestKolt, 29);
  EXPECT_GE(lowestTib, 0);
  EXPECT_LE(highestTib, 239);
  EXPECT_GT(highestTib - lowestTib, 200);
}

TEST(ComputeConsensus, PicksAreFixedForTheRace) {
  GameState gs = UnracedCard(5);
  ComputeConsensus(gs, gs, gs);
  const auto scores = gs.handicapScore;
  const auto picks = gs.handicapPick;
  const auto consensus = gs.consensusPick;
  // A copy of the generator taken before the second call; if that call drew anything, the next
  // numbers from the two would part.
  RandomSource before = gs.rng;
  ComputeConsensus(gs, gs, gs);
  EXPECT_EQ(gs.handicapScore, scores);
  EXPECT_EQ(gs.handicapPick, picks);
  EXPECT_EQ(gs.consensusPick, consensus);
  EXPECT_EQ(gs.rng.Draw(1000000), before.Draw(1000000));  // nothing drawn again

  gs.consensusDone = 0;  // the next race's set-up
  ComputeConsensus(gs, gs, gs);
  // The generator has moved on since the first scores were drawn, so clearing the flag leads to
  // different ones.
  EXPECT_NE(gs.handicapScore, scores);
}

TEST(ShowConsensusPicks, TheSamePicksOnEveryShowing) {
  testing::ScreenTest t;
  GameState gs = UnracedCard(9);
  auto& s = t.screen;
  std::vector<std::string> shown;
  // The three rows that hold the picks are kept at each key read, once for each showing, and
  // compared after both calls.
  s.onKeyRead = [&] { shown.push_back(s.RowText(21) + s.RowText(22) + s.RowText(23)); };
  s.Keys("  ");
  ShowConsensusPicks(gs, gs, gs, gs);
  ShowConsensusPicks(gs, gs, gs, gs);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], shown[1]);
}

TEST(ShowConsensusPicks, NamesLineUpUnderTheHandicappers) {
  testing::ScreenTest t;
  GameState gs = ConsensusCard({5, 2, 6, 7, 8, 1, 4, 3}, {60, 20, 55, 50, 70, 10, 65, 30},
                               {40, 80, 30, 20, 10, 90, 50, 70});
  // A name of 15 characters tests the column widths: the columns start at 3, 20, 37 and 55, and
  // the points follow the last name after one blank.
  gs.horseName[6] = "Thunderous Gale";
  gs.horseNameTrim[6] = "Thunderous Gale";
  auto& s = t.screen;
  s.onKeyRead = [&] {
    EXPECT_EQ(
        s.RowText(21),
        Placed({{3, "Thunderous Gale  Thunderous Gale  Thunderous Gale   Thunderous Gale 15"}}));
    EXPECT_EQ(s.RowText(22),
              Placed({{3, "Ivory Lad        Ivory Lad        Ivory Lad         Ivory Lad 9"}}));
    EXPECT_EQ(s.RowText(23),
              Placed({{3, "Zephyr           Zephyr           Zephyr            Zephyr 3"}}));
    EXPECT_EQ(s.ColourAt(3, 23), 10);
    EXPECT_EQ(s.ColourAt(70, 21), 10);
    // The prompt starts at column 29 and is 23 characters long, which leaves the cursor at 52.
    EXPECT_EQ(s.WhereX(), 52);  // after "Press <ANY> To Continue"
    EXPECT_EQ(s.WhereY(), 25);
  };
  s.Keys(" ");
  ShowConsensusPicks(gs, gs, gs, gs);
  EXPECT_EQ(s.textColour(), 14);
}

}  // namespace
}  // namespace torvale

// Race card set-up on a small data set: the draw of the field, weights,
// names, jockeys and the class of the race.
#include "data/race_card.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/card_test.h"
#include "data/data_files.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using RaceCard = testing::CardTest;

// The record numbers each band draws from.
TEST_F(RaceCard, EachBandNarrowsTheFirstTenDraws) {
  WriteData();
  // The row index is the band number that is drawn first, and both ends belong to the band. Bands
  // 1 to 5 are one block of 22 records each, 6 to 9 span two blocks, 10 to 12 three, 13 and 14
  // four, while 0 and 15 cover all 110.
  const struct {
    int first, last;
  } bands[16] = {{0, 109},  {44, 65}, {22, 43},  {0, 21},   {66, 87}, {88, 109},
                 {0, 43},   {22, 65}, {44, 87},  {66, 109}, {0, 65},  {22, 87},
                 {44, 109}, {0, 87},  {22, 109}, {0, 109}};
  for (int band = 0; band < 16; ++band) {
    SCOPED_TRACE("band " + std::to_string(band));
    const int width = bands[band].last - bands[band].first + 1;
    const bool firstDrawStands = band == 0 || band == 15;
    for (int end = 0; end < 2; ++end) {
      GameState g = testing::MakeGameState('Y', 3);
      if (firstDrawStands) {
        // Two values are enough here, the band and the record: a band that spans all records makes
        // no second draw.
        g.rng.Script({band, end == 0 ? 0 : 109});
      } else {
        // The first draw from all 110 is thrown away for the band's own.
        g.rng.Script({band, 57, end == 0 ? 0 : width - 1});
      }
      DrawField(g, g, g);
      // A raw draw counts from the band's first record, so in band 2 the raw 21 gives 22 + 21 =
      // 43. Only horse 1 is scripted; the other seven come from the seeded generator, so for them
      // only distinctness is checked.
      EXPECT_EQ(g.horseRecordNo[1], end == 0 ? bands[band].first : bands[band].last);
      std::set<int> field;
      for (int h = 1; h <= FIELD_SIZE; ++h)
        field.insert(g.horseRecordNo[h]);
      EXPECT_EQ(field.size(), 8u);
    }
    if (!firstDrawStands) {
      GameState g = testing::MakeGameState('Y', 3);
      // Raw draws run from 0 to width - 1. The loop above would also pass if the range were too
      // wide; this value, which has to be rejected, pins its upper end.
      g.rng.Script({band, 57, width});  // one beyond the band
      EXPECT_THROW(DrawField(g, g, g), std::logic_error);
    }
  }
}

TEST_F(RaceCard, HorsesThatRanTodayOrAreOnTheCardAreDrawnAgain) {
  WriteData();
  gs.usedHorses[1] = 7;
  gs.usedHorseCount = 1;
  // After band 0 the second 5 repeats horse 1 and 7 ran today, so the eight others fill the card
  // in the order drawn. A further rejection would need an eleventh draw, where another rule
  // begins.
  gs.rng.Script({0, 5, 5, 7, 6, 8, 9, 10, 11, 12, 13});  // ten draws: all from the band
  DrawField(gs, gs, gs);
  const int expected[] = {5, 6, 8, 9, 10, 11, 12, 13};
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(gs.horseRecordNo[h], expected[h - 1]) << h;
  // The drawn horses are appended behind those that ran before: 1 + 8 = 9, with entry 1 untouched
  // and the card in entries 2 to 9.
  EXPECT_EQ(gs.usedHorseCount, 9);
  EXPECT_EQ(gs.usedHorses[1], 7);
  EXPECT_EQ(gs.usedHorses[2], 5);
  EXPECT_EQ(gs.usedHorses[9], 13);
}

TEST_F(RaceCard, ABandWithoutFreshHorsesOpensAllRecordsFromTheEleventhDraw) {
  WriteData();
  for (int u = 1; u <= 22; ++u)
    gs.usedHorses[u] = static_cast<std::int16_t>(u - 1);  // 0..21 ran
  gs.usedHorseCount = 22;
  // Band 3 is records 0..21: ten draws in it, all horses that ran. From the
  // eleventh on each draw is followed by one from all 110, which stands.
  gs.rng.Script({3});
  // Each pair is the discarded draw from all 110 and then the band's own. Records 1 to 10 all ran,
  // so horse 1 uses up the ten draws without being filled.
  for (int d = 1; d <= 10; ++d)
    gs.rng.Script({109, d});
  // Each triple is the discarded draw, the band's draw and the one that stands. The second 31 is
  // already on the card and 5 ran today, which leaves 30 to 37. Horses 2 to 8 take triples too, so
  // the draws are counted over the whole card and not anew for each horse.
  for (int n : {30, 31, 31, 32, 33, 5, 34, 35, 36, 37})
    gs.rng.Script({0, 0, n});
  DrawField(gs, gs, gs);
  for (int h = 1; h <= FIELD_SIZE; ++h)
    EXPECT_EQ(gs.horseRecordNo[h], 29 + h) << h;
  EXPECT_EQ(gs.usedHorseCount, 30);
  EXPECT_EQ(gs.usedHorses[23], 30);
  EXPECT_EQ(gs.usedHorses[30], 37);

  // Left to the generator, such a card is still completed from fresh horses.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    GameState g = testing::MakeGameState('Y', seed);
    for (int u = 1; u <= 64; ++u)
      g.usedHorses[u] = static_cast<std::int16_t>(u - 1);  // 0..63 ran
    // All of band 3 is used up and only records 64 to 109 are fresh. Just the band is scripted, so
    // the card has to be completed whatever the generator gives.
    g.usedHorseCount = 64;
    g.rng.Script({3});
    DrawField(g, g, g);
    std::set<int> field;
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      EXPECT_GE(g.horseRecordNo[h], 64);
      field.insert(g.horseRecordNo[h]);
    }
    EXPECT_EQ(field.size(), 8u);
  }
}

// One horse's record, its raw weight draws in the order they are made, and the weight expected.
// The list does not own its values, so build cases in place in a table that outlives their use.
struct WeightCase {
  int wins;
  int lastWeight;  // ppWeight[3]; 0 = no past race
  std::initializer_list<std::int64_t> draws;
  int weight;
};

// The figures fit 114 + first draw - second for a horse without wins, and 116 + m + both draws for
// a winner, where m is wins + 1. Two wins with draws 0 and 3 give 116 + 3 + 3 = 122. An m above 5
// becomes 5 plus a third draw, so seven wins give 116 + 5 + (1 + 3 + 3) = 128. A last weight is
// then averaged in, with halves going up.
TEST_F(RaceCard, WeightsFromWinsAndTheLastWeight) {
  const WeightCase races[2][8] = {{
                                      {0, 0, {1, 3}, 112},
                                      {0, 0, {0, 0}, 114},
                                      {0, 0, {1, 0}, 115},     // heaviest maiden
                                      {0, 0, {0, 3}, 111},     // lightest maiden
                                      {2, 0, {0, 3}, 122},     // m = 3
                                      {7, 0, {1, 3, 3}, 128},  // m = 5 + random(4)
                                      {4, 0, {0, 0}, 121},     // m = 5 is not above 5
                                      {0, 117, {0, 0}, 116},   // (114 + 117) / 2 = 115.5 up
                                  },
                                  {
                                      {0, 113, {0, 1}, 113},
                                      {1, 120, {1, 2}, 121},  // (121 + 120) / 2 up
                                      {3, 0, {0, 3}, 123},
                                      {5, 0, {0, 0, 0}, 121},  // m = 6 is redrawn
                                      {0, 130, {1, 0}, 123},   // (115 + 130) / 2 up
                                      {0, 0, {0, 0}, 114},     // an older race's weight is not used
                                      {1, 0, {0, 0}, 118},
                                      {0, 0, {1, 3}, 112},
                                  }};
  for (int race = 0; race < 2; ++race) {
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      // The second race needs records 8 to 15 because both races share one game state, in which
      // the first eight horses already count as used.
      const int n = 8 * race + h - 1;
      data.ClearPast(n);
      auto& r = data.race[static_cast<std::size_t>(n)];
      r.careerWins = static_cast<std::int16_t>(races[race][h - 1].wins);
      r.careerStarts = static_cast<std::int16_t>(races[race][h - 1].wins * 2);
      // Entry 3 is the one that counts. The 140 put in entry 2 is a decoy: averaged with 114 it
      // would give 127 where the table expects 114.
      r.ppWeight[3] = static_cast<std::int16_t>(races[race][h - 1].lastWeight);
      r.ppWeight[2] = 140;
    }
  }
  WriteData();
  for (int race = 0; race < 2; ++race) {
    // Band 0 lets the record numbers be scripted directly. The eight record draws come before all
    // weight draws, so the field is complete before the first weight is worked out.
    gs.rng.Script({0});
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gs.rng.Script({8 * race + h - 1});
    for (const WeightCase& c : races[race])
      gs.rng.Script(c.draws);
    DrawField(gs, gs, gs);
    // Values left over would mean that a horse made fewer draws than its case lists, such as a
    // missing redraw of m.
    EXPECT_TRUE(gs.rng.ScriptEmpty());
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      EXPECT_EQ(gs.horseRecordNo[h], 8 * race + h - 1);
      EXPECT_EQ(gs.weightCarried[h], races[race][h - 1].weight)
          << "race " << race + 1 << " horse " << h;
    }
  }
}

TEST_F(RaceCard, NamesForSentencesLoseTheirPadding) {
  const struct {
    const char* stored;
    const char* trimmed;
  } cases[] = {
      {"SEA BISCUIT    ", "SEA BISCUIT"},      // a padded two-word name keeps its inner blank
      {"MY  HORSE      ", "MY"},               // cut at the first double blank
      {"ABCDEFGHIJKLMN ", "ABCDEFGHIJKLMN"},   // 14 characters and one blank
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},  // a full name stays
      {"A B C D E F G H", "A B C D E F G H"},
      {"ABCDEFGHIJKLM ", "ABCDEFGHIJKLM "},  // stored short: the last rule is for 15 only
      {"WINDY           ", "WINDY"},         // cut to 15 on the way in
      {"  LEADING BLANK", ""},
  };
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    data.permanent[static_cast<std::size_t>(h - 1)].horseName = cases[h - 1].stored;
  }
  WriteData();
  // Band 0 followed by records 0 to 7 puts the name of case h at post h.
  gs.rng.Script({0, 0, 1, 2, 3, 4, 5, 6, 7});
  DrawField(gs, gs, gs);
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    // The full name keeps its blanks and is only limited to 15 characters; the trimming shows in
    // the second name alone.
    EXPECT_EQ(gs.horseName[h].str(), std::string(cases[h - 1].stored).substr(0, 15)) << h;
    EXPECT_EQ(gs.horseNameTrim[h].str(), cases[h - 1].trimmed) << h;
  }
}

// A horse starts with the jockey of its last race, or a drawn one if it has none. In the clash
// with a checked horse, post 2 gives up 4, draws 0 + 1 = 1, which post 1 holds, and must itself
// draw again: 14 + 1 = 15.
TEST_F(RaceCard, TheHorseWhoseTurnItIsGivesWayOnAClash) {
  WriteData();
  const struct {
    const char* what;
    int last[8];                                // ppJockeyNo[3]
    std::initializer_list<std::int64_t> draws;  // raw draws: random(24) + 1 per clash
    int jockeys[8];
  } cases[] = {
      {"the lower post draws anew", {3, 3, 4, 5, 6, 7, 8, 9}, {19}, {20, 3, 4, 5, 6, 7, 8, 9}},
      {"the top jockey can be drawn", {2, 2, 4, 5, 6, 7, 8, 9}, {23}, {24, 2, 4, 5, 6, 7, 8, 9}},
      {"three alike: the first two give way in turn",
       {3, 3, 3, 5, 6, 7, 8, 9},
       {9, 10},
       {10, 11, 3, 5, 6, 7, 8, 9}},
      {"a new jockey that clashes further on draws again in the same pass",
       {3, 3, 5, 6, 7, 8, 9, 10},
       {4, 11},
       {12, 3, 5, 6, 7, 8, 9, 10}},
      {"a clash with a horse already checked: the later horse changes",
       {1, 4, 4, 5, 6, 7, 8, 9},
       {0, 14},
       {1, 15, 4, 5, 6, 7, 8, 9}},
      {"no past race: one of 1..23", {0, 5, 6, 7, 8, 9, 10, 11}, {22}, {23, 5, 6, 7, 8, 9, 10, 11}},
      {"no past race, and the drawn jockey clashes",
       {0, 5, 6, 7, 8, 9, 10, 11},
       {4, 0},
       {1, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameState g = testing::MakeGameState();
    for (int h = 1; h <= FIELD_SIZE; ++h)
      g.ppJockeyNo[3][h] = static_cast<std::int16_t>(c.last[h - 1]);
    g.rng.Script(c.draws);
    AssignJockeys(g, g);
    EXPECT_TRUE(g.rng.ScriptEmpty());
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      const int j = c.jockeys[h - 1];
      EXPECT_EQ(g.jockeyRecordNo[h], j) << h;
      // Name and figures must belong to the final jockey, not to one given up in a clash.
      const JockeyRecord& r = data.jockeys[static_cast<std::size_t>(j)];
      EXPECT_EQ(g.jockeyName[h], r.name);
      EXPECT_EQ(g.jockeyStarts[h], r.mounts);
      EXPECT_EQ(g.jockeyWins[h], r.wins);
      EXPECT_EQ(g.jockeyPlaces[h], r.seconds);
      EXPECT_EQ(g.jockeyShows[h], r.thirds);
    }
  }
  // The first jockey of a horse without a past race is one of 1..23 only.
  GameState g = testing::MakeGameState();
  for (int h = 1; h <= FIELD_SIZE; ++h)
    g.ppJockeyNo[3][h] = static_cast<std::int16_t>(h + 1);
  g.ppJockeyNo[3][1] = 0;
  // Raw 23 would be jockey 24, which a clash draw accepts in the second case above. The first draw
  // for a horse without a past race takes only 0 to 22, so it must throw.
  g.rng.Script({23});
  EXPECT_THROW(AssignJockeys(g, g), std::logic_error);
}

// Horses are ranked by rating, highest first, and standings 4 to 7 are averaged: 70, 60, 50 and 40
// give 55, class C. Classes change at 22, 44, 66 and 88, each limit belonging to the higher class,
// and the mean is not rounded: 87 / 4 = 21.75 is still A.
TEST(SetRaceClass, MeanOfTheMiddleFourStandings) {
  const struct {
    const char* what;
    int ratings[8];
    char before, raceClass;
    int order[8];
  } cases[] = {
      {"distinct", {100, 90, 80, 70, 60, 50, 40, 0}, ' ', 'C', {1, 2, 3, 4, 5, 6, 7, 8}},
      {"all equal: higher numbers first",
       {50, 50, 50, 50, 50, 50, 50, 50},
       ' ',
       'C',
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"ties", {10, 20, 20, 20, 5, 5, 30, 0}, ' ', 'A', {7, 4, 3, 2, 1, 6, 5, 8}},
      {"the ties shuffled: same class",
       {20, 5, 30, 10, 20, 0, 5, 20},
       ' ',
       'A',
       {3, 8, 5, 1, 4, 7, 2, 6}},
      {"exactly 22", {109, 109, 109, 22, 22, 22, 22, 0}, 'E', 'B', {3, 2, 1, 7, 6, 5, 4, 8}},
      {"21.75", {100, 100, 100, 22, 22, 22, 21, 0}, 'E', 'A', {3, 2, 1, 6, 5, 4, 7, 8}},
      {"exactly 44", {109, 109, 109, 44, 44, 44, 44, 44}, ' ', 'C', {3, 2, 1, 8, 7, 6, 5, 4}},
      {"exactly 66", {109, 109, 109, 66, 66, 66, 66, 0}, ' ', 'D', {3, 2, 1, 7, 6, 5, 4, 8}},
      {"87.75", {109, 109, 109, 88, 88, 88, 87, 0}, ' ', 'D', {3, 2, 1, 6, 5, 4, 7, 8}},
      {"exactly 88", {109, 109, 109, 88, 88, 88, 88, 0}, ' ', 'E', {3, 2, 1, 7, 6, 5, 4, 8}},
      {"best three and worst left out",
       {0, 109, 109, 109, 10, 10, 10, 10},
       ' ',
       'A',
       {4, 3, 2, 8, 7, 6, 5, 1}},
      {"exactly 0", {5, 5, 5, 0, 0, 0, 0, -3}, 'D', 'A', {3, 2, 1, 7, 6, 5, 4, 8}},
      {"below 0 keeps the previous class",
       {5, 5, 5, -1, -1, -1, -1, -9},
       'D',
       'D',
       {3, 2, 1, 7, 6, 5, 4, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameState gs = testing::MakeGameState();
    // The class set beforehand differs from the expected one except in the case below 0, so a
    // class that was merely left standing cannot pass for a computed one.
    gs.raceClass = c.before;
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gs.classRating[h] = static_cast<std::int16_t>(c.ratings[h - 1]);
    SetRaceClass(gs, gs);
    EXPECT_EQ(gs.raceClass, c.raceClass);
    // Entry r holds the number of the horse at standing r, so this also checks that equal ratings
    // put the higher number first.
    for (int r = 1; r <= FIELD_SIZE; ++r)
      EXPECT_EQ(gs.finishOrder[r], c.order[r - 1]) << r;
  }
}

}  // namespace
}  // namespace torvale

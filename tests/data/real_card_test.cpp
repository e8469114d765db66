// The real track's card: fields written for a class and the next, and
// posts drawn by lot.
#include "data/real_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "data/card_test.h"
#include "data/race_card.h"

namespace torvale {
namespace {

using testing::CardTest;

using RealCard = CardTest;

int ClassOf(int recordNo) { return recordNo / 22; }

// A whole day on the real track: nobody runs twice, every field comes from
// two classes side by side until the day's fresh horses run short, and the
// classes take their turns.
TEST_F(RealCard, FieldsOfAClassAndTheNextAndNobodyRunsTwice) {
  WriteData();
  std::set<int> classesWritten;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    gs = testing::MakeGameState('Y', seed);
    gs.track = Track::Real;
    std::set<int> ranToday;
    for (int race = 1; race <= RACES_PER_DAY; ++race) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", race " + std::to_string(race));
      DrawField(gs, gs, gs);
      int lowest = 9, highest = -1;
      for (int h = 1; h <= FIELD_SIZE; ++h) {
        EXPECT_TRUE(ranToday.insert(gs.horseRecordNo[h]).second) << gs.horseRecordNo[h];
        lowest = std::min(lowest, ClassOf(gs.horseRecordNo[h]));
        highest = std::max(highest, ClassOf(gs.horseRecordNo[h]));
      }
      // With 110 - 8 (race - 1) fresh horses, the first five races always
      // find eight in the two classes they were written for.
      if (race <= 5) {
        EXPECT_LE(highest - lowest, 1);
      }
      if (race == 1) {
        classesWritten.insert(lowest);
        classesWritten.insert(highest);
      }
    }
    EXPECT_EQ(gs.usedHorseCount, 72);
  }
  EXPECT_EQ(classesWritten.size(), 5u) << "every class runs in the first race some days";
}

// Every horse of a field is as likely at one post as at another.
TEST(DrawPostsByLot, EveryHorseAsLikelyAtEveryPost) {
  GameState gs = testing::MakeGameState('Y', 4);
  constexpr int DRAWS = 8000;
  int atPost[FIELD_SIZE + 1][FIELD_SIZE + 1] = {};
  for (int n = 0; n < DRAWS; ++n) {
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gs.horseRecordNo[h] = static_cast<std::int16_t>(h);
    DrawPostsByLot(gs, gs);
    std::set<int> seen;
    for (int post = 1; post <= FIELD_SIZE; ++post) {
      ++atPost[gs.horseRecordNo[post]][post];
      seen.insert(gs.horseRecordNo[post]);
    }
    ASSERT_EQ(seen.size(), 8u);
  }
  for (int h = 1; h <= FIELD_SIZE; ++h)
    for (int post = 1; post <= FIELD_SIZE; ++post) {
      EXPECT_GT(atPost[h][post], DRAWS / 8 - 150) << h << " at " << post;
      EXPECT_LT(atPost[h][post], DRAWS / 8 + 150) << h << " at " << post;
    }
}

// The classic card is untouched by the real one: the same seed draws the
// same classic field as before, posts in the order of the draw.
TEST_F(RealCard, TheClassicCardDrawsAsItAlwaysDid) {
  WriteData();
  GameState classic = testing::MakeGameState('Y', 8);
  GameState real = classic;
  real.track = Track::Real;
  DrawField(classic, classic, classic);
  DrawField(real, real, real);
  EXPECT_NE(classic.horseRecordNo, real.horseRecordNo);
  GameState again = testing::MakeGameState('Y', 8);
  DrawField(again, again, again);
  EXPECT_EQ(classic.horseRecordNo, again.horseRecordNo);
}

}  // namespace
}  // namespace torvale

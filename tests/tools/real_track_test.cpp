// The real track's races, many of them on a data set: photos, posts and
// winning margins within the bands of real racing, on a fixed seed.
#include <gtest/gtest.h>

#include <array>

#include "data/race_card.h"
#include "headless_day.h"
#include "newdata_set.h"
#include "race/race.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

// The race of each real card, without the chance estimate of its set-up
// (which runs every card two thousand times, too slow for a sanitized
// build): the public is told every horse is alike, so the odds are all
// close and the race's own rules alone decide it.
TEST(RealTrackRaces, PhotosPostsAndMarginsAsAtARealTrack) {
  testing::TempDataFolder folder;
  RandomSource rng;
  rng.Seed(19);
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  UseDataImages(&images);
  world::HeadlessConsole headless;
  constexpr int RACES = 2700;
  int photos = 0, byFive = 0, byTen = 0;
  std::array<int, FIELD_SIZE + 1> winsFrom{};
  GameState gs = world::HeadlessDay(1, 23, Track::Real);
  for (int n = 0; n < RACES; ++n) {
    if (gs.raceNumber == RACES_PER_DAY) {
      const RandomSource day = gs.rng;
      gs = world::HeadlessDay(1, 0, Track::Real);
      gs.rng = day;
    }
    DrawField(gs);
    AssignJockeys(gs);
    SetRaceClass(gs);
    for (int h = 1; h <= FIELD_SIZE; ++h) {
      gs.winChance[h] = 1.0 / FIELD_SIZE;
      gs.placeChance[h] = 2.0 / FIELD_SIZE;
      gs.showChance[h] = 3.0 / FIELD_SIZE;
    }
    gs.exactaChance.Fill(1.0 / EXACTA_PAIRS);
    SeedTotePools(gs);
    gs.bettingClosed = 1;
    const RaceRecord race = SimulateRace(gs, LateMoney::Take);
    photos += race.photo.kind != 0;
    ++winsFrom[gs.finishOrder[1]];
    const int lead = race.calls[CALLS].tenthsBehind[1];
    byTen += lead >= 100;
    byFive += lead >= 50 && lead < 100;
  }
  UseDataImages(nullptr);
  // Real racing: a photo in 8 to 15% of races, no post winning more than
  // 15% or less than 10%, 10 lengths or more 1 to 3%, 5 to 9.9 lengths 7 to
  // 12%. The bands here are a little wider, for the size of the sample.
  EXPECT_GT(photos, RACES * 6 / 100);
  EXPECT_LT(photos, RACES * 17 / 100);
  for (int post = 1; post <= FIELD_SIZE; ++post) {
    EXPECT_GT(winsFrom[post], RACES * 85 / 1000) << "post " << post;
    EXPECT_LT(winsFrom[post], RACES * 165 / 1000) << "post " << post;
  }
  EXPECT_GT(byTen, RACES * 5 / 1000);
  EXPECT_LT(byTen, RACES * 4 / 100);
  EXPECT_GT(byFive, RACES * 6 / 100);
  EXPECT_LT(byFive, RACES * 18 / 100);
}

}  // namespace
}  // namespace torvale

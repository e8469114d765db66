// The game's own day on the real track numbers its races in the race log
// on from the races the set's records hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "settlement/race_log.h"
#include "support/test_support.h"

namespace torvale {
namespace {

class SeasonLogTest : public ::testing::Test, public testing::ScreenTest {
 protected:
  testing::TempDataFolder folder;
};

// Day 99 of a set whose horses have run 21 races: the day's two races are
// the 22nd and 23rd of the season, and the next day is day 1.
TEST_F(SeasonLogTest, ARealDayNumbersItsRacesOnFromTheRecords) {
  testing::WriteTestDataSet(99);
  for (int n = 0; n < 21; ++n) {
    HorseRaceRecord r = ReadHorseRace(n);
    r.careerStarts = 8;
    WriteHorseRace(n, r);
  }
  GameState gs;
  gs.track = Track::Real;
  gs.lastRace = 2;
  screen.Keys(" 2nX").Line("1").Line("abc").Keys(" X");
  for (int race = 1; race <= 2; ++race)
    screen.Keys("X*XX*");
  EXPECT_EQ(RunGame(gs), 0);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(ReadSettings().dayNumber, 1);

  const auto lines = racelog::ParseCsv(testing::FileText(DataFolder() / RACES_LOG));
  ASSERT_EQ(lines.size(), 17u);
  const auto& header = lines[0];
  const auto column = std::find(header.begin(), header.end(), "season_race") - header.begin();
  ASSERT_LT(column, static_cast<long>(header.size()));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i][0], "99") << i;
    EXPECT_EQ(lines[i][static_cast<std::size_t>(column)], i <= 8 ? "22" : "23") << i;
  }
}

}  // namespace
}  // namespace torvale

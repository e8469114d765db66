// A day given a seed: on a copy of the same set with the same keys it is the
// same day, screen for screen and byte for byte in the record files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/game_cycle.h"
#include "reliability/day_check.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::Season;

// What a day left: every screen a key was read on, and the record files.
struct DayPlayed {
  std::string screens;
  Season files;
};

DayPlayed PlaySeededDay(const Season& start, Track track, std::uint64_t seed) {
  start.Restore();
  VirtualConsole screen;
  testing::ScopedScreen installed(screen);
  testing::ScriptDay(screen, "SEE");
  DayPlayed day;
  screen.onKeyRead = [&] {
    for (int row = 1; row <= SCREEN_ROWS; ++row)
      day.screens += screen.RowText(row) + "\n";
  };
  GameState gs;
  gs.track = track;
  gs.rng.FixDaySeed(seed);
  EXPECT_EQ(RunGame(gs), 0);
  EXPECT_EQ(screen.keysLeft(), 0u);
  day.files = Season::Taken();
  return day;
}

TEST(SeededDay, TheSameSeedAndKeysPlayTheSameDayAndAnotherSeedAnother) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(5, 11);
  const Season start = Season::Taken();
  for (Track track : {Track::Classic, Track::Real}) {
    SCOPED_TRACE(TrackName(track));
    const DayPlayed first = PlaySeededDay(start, track, 7);
    const DayPlayed again = PlaySeededDay(start, track, 7);
    const DayPlayed other = PlaySeededDay(start, track, 8);
    // The day did play: its races are in the files.
    EXPECT_NE(first.files.files, start.files);
    EXPECT_EQ(first.screens, again.screens);
    for (const auto& [name, bytes] : first.files.files)
      EXPECT_EQ(bytes, again.files.files.at(name)) << name;
    EXPECT_NE(first.screens, other.screens);
    EXPECT_NE(first.files.files, other.files.files);
  }
}

}  // namespace
}  // namespace torvale

// A whole day with every race watched again from the results screen: each
// race comes back frame for frame, the results come back as they were, and
// the day goes on exactly as it would have gone without it, down to the
// bytes of the record files and the race log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FirstDifference;
using testing::ScreenCells;
using Files = std::map<std::string, std::string>;

// Every file of the data folder, name and bytes.
Files FolderFiles(const fs::path& folder) {
  Files files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = testing::FileText(entry.path());
  return files;
}

void PutBack(const fs::path& folder, const Files& files) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    fs::remove(entry.path());
  for (const auto& [name, bytes] : files) {
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

struct Day {
  std::string keys;                       // the day's keys, one for each read
  std::vector<std::string> reads;         // the screen at every key read
  std::vector<std::size_t> framesBefore;  // the waits filmed before each read
  std::vector<std::string> frames;        // the screen at every wait
  Files files;                            // the folder at the end of the day
};

// A day of seed 20 for one new player with $2 to win on horse 1 in every
// race; `atResults` is pressed on every race's results screen before the
// tickets are cashed, and `firstRaceAlso` after it on the first race's.
Day PlayDay(const fs::path& folder, const Files& set, const std::string& atResults,
            const std::string& firstRaceAlso) {
  PutBack(folder, set);
  Day day;
  // Past the title, sound off, the setup left; one player, who goes on.
  day.keys = " 2nX1\rabc\r X";
  for (int race = 1; race <= RACES_PER_DAY; ++race)
    day.keys += "XWW1\r2\rY*" + atResults + (race == 1 ? firstRaceAlso : "") + "XX*";

  VirtualConsole screen;
  testing::ScopedScreen installed(screen);
  screen.Keys(day.keys);
  screen.onKeyRead = [&] {
    day.reads.push_back(ScreenCells(screen));
    day.framesBefore.push_back(day.frames.size());
  };
  screen.onDelay = [&](int) { day.frames.push_back(ScreenCells(screen)); };
  GameState gs;
  gs.rng.FixDaySeed(20);
  EXPECT_EQ(RunGame(gs), 0);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(day.reads.size(), day.keys.size());
  day.files = FolderFiles(folder);
  return day;
}

TEST(WatchAgain, EveryRaceWatchedAgainLeavesTheDayAsItWouldHaveBeen) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(3, 11);
  const Files set = FolderFiles(folder.path());
  const Day plain = PlayDay(folder.path(), set, "", "");
  const Day watched = PlayDay(folder.path(), set, "V", "V");
  ASSERT_EQ(watched.reads.size(), watched.keys.size());

  // The same files, byte for byte: the six record files and the race log.
  ASSERT_TRUE(plain.files.count(RACES_LOG));
  ASSERT_TRUE(plain.files.count(TICKETS_LOG));
  EXPECT_NE(plain.files, set);
  ASSERT_EQ(watched.files.size(), plain.files.size());
  for (const auto& [name, bytes] : plain.files)
    EXPECT_TRUE(watched.files.at(name) == bytes) << name << " differs";

  // Each V showed the race again, frame for frame as it was first shown,
  // and came back to the results screen just as V was pressed on it.
  std::vector<std::string> others;  // the reads that did not follow a V
  int watchedAgain = 0;
  std::size_t raceEnd = 0;  // the read the race ended on, that of the first V
  for (std::size_t i = 0; i < watched.keys.size(); ++i) {
    if (i == 0 || watched.keys[i - 1] != 'V') {
      others.push_back(watched.reads[i]);
      if (watched.keys[i] == 'V') raceEnd = i;
      continue;
    }
    SCOPED_TRACE("the race watched again before key read " + std::to_string(i));
    ++watchedAgain;
    EXPECT_EQ(FirstDifference(watched.reads[i], watched.reads[i - 1]), "");
    const std::size_t from = watched.framesBefore[i - 1];
    const std::size_t shown = watched.framesBefore[i] - from;
    const std::size_t firstShown = watched.framesBefore[raceEnd];
    ASSERT_GT(shown, 200u);
    ASSERT_GE(firstShown, shown);
    for (std::size_t k = 0; k < shown; ++k)
      ASSERT_EQ(FirstDifference(watched.frames[from + k], watched.frames[firstShown - shown + k]),
                "")
          << "wait " << k;
  }
  EXPECT_EQ(watchedAgain, RACES_PER_DAY + 1);

  // Apart from those, the day showed what the day without V showed.
  ASSERT_EQ(others.size(), plain.reads.size());
  for (std::size_t i = 0; i < plain.reads.size(); ++i)
    ASSERT_EQ(FirstDifference(others[i], plain.reads[i]), "") << "key read " << i;
}

}  // namespace
}  // namespace torvale

// Races on many threads: the same races, in the same order, whatever the
// number of threads.
#include "race_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "headless_day.h"
#include "race_sample.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::TempDataFolder;

TEST(RaceBlocks, EachBlockStartsOnItsDayWithAStreamOfItsOwn) {
  struct Case {
    std::int16_t first;
    long days;
    std::int16_t day;
  };
  // Days run 1 to 99 and then start again at 1: 5 + 95 would be 100 and gives 1, and another 99
  // days on gives 1 again. No days at all leave the start untouched, even 0, and from 250 the
  // first step lands on 1, so two steps give 2.
  const Case cases[] = {
      {5, 0, 5},  {5, 1, 6}, {5, 94, 99}, {5, 95, 1}, {5, 99 + 95, 1},
      {99, 1, 1}, {0, 0, 0}, {0, 1, 1},   {0, 3, 3},  {250, 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(world::DayAfter(c.first, c.days), c.day) << c.first << " + " << c.days;

  // Day by day, as one long run goes.
  std::int16_t day = 42;
  // The day moves on only after the check, so d = 0 tests the start itself; 300 steps pass the
  // wrap from 99 to 1 more than once.
  for (long d = 0; d < 300; ++d, day = NextDayNumber(day))
    ASSERT_EQ(world::DayAfter(42, d), day) << d;

  EXPECT_EQ(world::BlockSeed(7, 0), 7u) << "the first block races on the seed's own stream";
  // A set drops duplicates, so one seed shared by any two of the 2 x 1000 pairs would leave fewer
  // than 2000.
  std::set<std::uint64_t> seeds;
  for (std::uint64_t seed : {1u, 2u})
    for (long block = 0; block < 1000; ++block)
      seeds.insert(world::BlockSeed(seed, block));
  EXPECT_EQ(seeds.size(), 2000u) << "no two blocks of two seeds share a stream";
}

// A data set held in images, as torvale-sim races on it.
struct ImagedSet {
  TempDataFolder folder;
  DataImages images;
  ImagedSet() {
    testing::WriteTestDataSet(97, 5);
    images = ReadDataImages();
    UseDataImages(&images);
  }
  // The images in use are this object's own member, so they are unhooked here, before the members
  // are destroyed.
  ~ImagedSet() { UseDataImages(nullptr); }
};

// Every race's CSV line by its number, and the first race of each block as
// the blocks are handed on.
struct BlockRun {
  std::vector<std::string> lines;
  std::vector<long> handedOn;
};

BlockRun RaceOn(long races, int threads) {
  BlockRun run;
  // Sized up front so that each race writes its own element, in whatever order the threads finish,
  // and the vector never grows under them.
  run.lines.resize(static_cast<std::size_t>(races));
  // -1 marks a slot in which no race of the current block has been seen yet.
  std::vector<long> firstOfSlot(static_cast<std::size_t>(world::BlockSlots(threads)), -1);
  world::RunRacesInBlocks(
      races, 3, threads, Track::Classic,
      [&](const world::RacePlace& at, const GameState& gs, const RaceRecord& race) {
        run.lines[static_cast<std::size_t>(at.race)] =
            world::CsvLine(static_cast<int>(at.race + 1), world::SampleRace(gs, race));
        long& first = firstOfSlot[static_cast<std::size_t>(at.slot)];
        if (first < 0 || at.race < first) first = at.race;
      },
      [&](int slot) {
        run.handedOn.push_back(firstOfSlot[static_cast<std::size_t>(slot)]);
        // Slots are used again: without this reset a later block would report the old first race,
        // since its own higher numbers never pass the test for a smaller one.
        firstOfSlot[static_cast<std::size_t>(slot)] = -1;
      });
  return run;
}

TEST(RaceBlocks, TheSameRacesWhateverTheNumberOfThreads) {
  ImagedSet set;
  // Two full blocks of 225 and a short one of 40, 490 races in all, so the blocks start at races
  // 0, 225 and 450.
  const long races = 2 * world::BLOCK_RACES + 40;
  const BlockRun one = RaceOn(races, 1);
  const BlockRun four = RaceOn(races, 4);
  EXPECT_EQ(four.lines, one.lines);
  const std::vector<long> blocks = {0, world::BLOCK_RACES, 2 * world::BLOCK_RACES};
  EXPECT_EQ(one.handedOn, blocks);
  EXPECT_EQ(four.handedOn, blocks) << "handed on in the order of the blocks";

  // The first block is the run of one stream; the second starts on its own
  // day, day 97 and 25 days on going round the season's 99.
  std::vector<std::string> single;
  world::RunRacesOnSet(world::BLOCK_RACES, 3, [&](const GameState& gs, const RaceRecord& race) {
    single.push_back(
        world::CsvLine(static_cast<int>(single.size() + 1), world::SampleRace(gs, race)));
  });
  EXPECT_EQ(std::vector<std::string>(one.lines.begin(), one.lines.begin() + world::BLOCK_RACES),
            single);
  // Index 225 is race 226, the first of the second block: 225 races at 9 a day are 25 days, and 97
  // + 25 - 99 is day 23, race 1.
  const std::string second = one.lines[static_cast<std::size_t>(world::BLOCK_RACES)];
  EXPECT_EQ(second.rfind(std::to_string(world::BLOCK_RACES + 1) + ",23,1,", 0), 0u) << second;
}

TEST(RaceBlocks, AFailureOnAnyThreadStopsTheRunAndIsThrown) {
  ImagedSet set;
  std::atomic<long> seen{0};
  auto failAt = [&](long race) {
    // The race number is captured by value because failAt's parameter is gone once it returns; the
    // counter is shared by reference and atomic, as several threads add to it.
    return [&seen, race](const world::RacePlace& at, const GameState&, const RaceRecord&) {
      ++seen;
      if (at.race == race) throw std::runtime_error("race " + std::to_string(race));
    };
  };
  // 4500 races, with the failure at 300 in the second block, leave plenty unrun if the stop works.
  const long races = 20 * world::BLOCK_RACES;
  EXPECT_THROW(world::RunRacesInBlocks(races, 1, 4, Track::Classic, failAt(300), [](int) {}),
               std::runtime_error);
  EXPECT_LT(seen.load(), races) << "the other threads stopped";

  seen = 0;
  auto handOnFails = [](int) { throw std::runtime_error("the output is gone"); };
  // Races count from 0, so failAt(-1) never throws and the exception can only come from the
  // hand-on.
  EXPECT_THROW(world::RunRacesInBlocks(races, 1, 4, Track::Classic, failAt(-1), handOnFails),
               std::runtime_error);
  EXPECT_LT(seen.load(), races);

  UseDataImages(nullptr);
  EXPECT_THROW(world::RunRacesInBlocks(10, 1, 2, Track::Classic, failAt(-1), [](int) {}),
               std::logic_error)
      << "the files' own reads are not for several threads";
  // Puts the set back as its constructor left it, until its destructor unhooks the images.
  UseDataImages(&set.images);
}

}  // namespace
}  // namespace torvale

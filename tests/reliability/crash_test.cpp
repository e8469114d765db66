// A day killed with SIGKILL at every write it makes, and at random moments:
// the next start finds a whole season, each race in all four race files or
// in none, and the game plays on from there.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/data_files.h"
#include "reliability/day_check.h"
#include "settlement/journal.h"
#include "shell/data_folder.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using testing::CheckSeason;
using testing::ChildEnd;
using testing::RunDayInChild;
using testing::Season;

constexpr std::int16_t DAY = 5;

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
    testing::WriteTestDataSet(DAY, 11);
    start = Season::Taken();
  }
  void Restore() { start.Restore(); }
  // After a kill: a whole season, and another whole day played on it.
  void ExpectSoundAndPlaysOn(const std::string& where, bool playOn) {
    const testing::SeasonCheck after = CheckSeason(start, "KIL", DAY);
    EXPECT_EQ(after.fault, "") << where;
    if (!after.fault.empty() || !playOn) return;
    const Season killed = Season::Taken();
    const std::int16_t day = ReadSettings().dayNumber;
    const ChildEnd next = RunDayInChild([] {}, "ONE");
    EXPECT_EQ(next.exitCode, 0) << where << ": the next day: " << next.message;
    const testing::SeasonCheck played = CheckSeason(killed, "ONE", day);
    EXPECT_EQ(played.fault, "") << where << ", the next day";
    EXPECT_EQ(played.racesRecorded, RACES_PER_DAY) << where << ", the next day";
  }

  testing::TempDataFolder folder;
  Season start;
};

TEST_F(CrashTest, AKillAfterAnyWriteOfTheDayLeavesAWholeSeasonThatPlaysOn) {
  // The settings, the registration and the first race's update are every
  // write in turn; later races, every seventh (every one in a torture run).
  const int dense = 60;
  const int stride = testing::Torture() ? 1 : 7;
  int kills = 0;
  int n = 1;
  for (;; n += n < dense ? 1 : stride) {
    Restore();
    const ChildEnd end = RunDayInChild([n] { fileops::ArmKillAfterWrite(n); }, "KIL");
    if (!end.killed) {
      ASSERT_EQ(end.exitCode, 0) << "write " << n << ": " << end.message;
      break;
    }
    ++kills;
    ExpectSoundAndPlaysOn("killed after write " + std::to_string(n),
                          testing::Torture() || kills % 10 == 1);
    if (HasFailure()) break;
  }
  // A day of nine races writes far more than the dense part.
  EXPECT_GT(n, dense);
  if (!HasFailure())
    std::printf("[ kills ] %d kills at writes, all survived (the day writes %d times)\n", kills,
                n - 1);
}

TEST_F(CrashTest, AKillAtARandomMomentLeavesAWholeSeasonThatPlaysOn) {
  // How long a whole day takes here sets the range of the moments.
  Restore();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(RunDayInChild([] {}, "KIL").exitCode, 0);
  const long dayUs = static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
          .count());
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> moment(1, dayUs);
  const int kills = testing::Torture() ? 2000 : 12;
  for (int k = 1; k <= kills; ++k) {
    Restore();
    const long us = moment(rng);
    RunDayInChild([] {}, "KIL", us);
    ExpectSoundAndPlaysOn("seed " + std::to_string(seed) + ", kill " + std::to_string(k) +
                              " after " + std::to_string(us) + " us",
                          testing::Torture() || k % 4 == 1);
    if (HasFailure()) break;
  }
  if (!HasFailure()) std::printf("[ kills ] %d kills at random moments, all survived\n", kills);
}

TEST_F(CrashTest, AStopSignalDuringAnUpdateWaitsUntilTheRaceIsWholeInEveryFile) {
  // Ctrl-C, SIGTERM and SIGHUP with their default action (no terminal
  // here to catch them), raised after each write in turn: one that arrives
  // in the middle of a post-race update takes effect only once the update
  // is whole, so no journal is ever left to put right.
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  const int stride = testing::Torture() ? 1 : 13;
  int sent = 0;
  for (int n = 1;; n += stride) {
    const int signal = signals[static_cast<std::size_t>(sent) % 3];
    Restore();
    const ChildEnd end =
        RunDayInChild([n, signal] { fileops::ArmKillAfterWrite(n, signal); }, "KIL");
    if (end.signal == 0) {
      ASSERT_EQ(end.exitCode, 0) << "write " << n << ": " << end.message;
      break;
    }
    ++sent;
    ASSERT_EQ(end.signal, signal) << "write " << n;
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / journal::JOURNAL_FILE))
        << "signal " << signal << " after write " << n << " stopped an update half-way";
    ExpectSoundAndPlaysOn("signal " + std::to_string(signal) + " after write " + std::to_string(n),
                          false);
    if (HasFailure()) break;
  }
  EXPECT_GT(sent, 30);
  if (!HasFailure()) std::printf("[ signals ] %d stop signals after writes, all held\n", sent);
}

}  // namespace
}  // namespace torvale

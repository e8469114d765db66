// A race is recorded whole or not at all: the update is killed at every
// write it makes, and the next start finds each of the four files holding
// all of that race or none of it.
#include "settlement/journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "support/test_support.h"

namespace torvale {
namespace {

constexpr int PLAYER_RECORD = 9;
// 8 horse records, 8 jockeys, 1 player, 8 careers, and the race's lines of
// the two race logs.
constexpr int ENTRIES = 27;
constexpr int STEPS = 2 * ENTRIES + 2;

const char* const CHANGED_FILES[] = {HORSE_RACE_FILE, JOCKEY_FILE, PLAYER_FILE, HORSE_CAREER_FILE};

using Files = std::map<std::string, std::string>;

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Files Snapshot() {
  Files files;
  for (const char* name : CHANGED_FILES)
    files[name] = Contents(DataFilePath(name));
  return files;
}

void Restore(const Files& files) {
  for (const auto& [name, bytes] : files) {
    std::ofstream out(DataFilePath(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::filesystem::remove(DataFolder() / journal::JOURNAL_FILE);
}

std::filesystem::path JournalPath() { return DataFolder() / journal::JOURNAL_FILE; }

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gs = testing::ARaceToRecord("KIL", PLAYER_RECORD);
    untouched = Snapshot();
  }
  void TearDown() override { journal::SetWriteHook(nullptr); }

  // The files as a whole update leaves them.
  Files Recorded() {
    GameState copy = gs;
    PostRaceUpdate(copy);
    Files after = Snapshot();
    Restore(untouched);
    return after;
  }

  testing::TempDataFolder folder;
  GameState gs;
  Files untouched;
};

TEST_F(JournalTest, AKillAtAnyWriteLeavesTheWholeRaceOrNoneOfItAfterTheNextStart) {
  const Files recorded = Recorded();
  ASSERT_NE(recorded, untouched);
  for (const char* name : CHANGED_FILES)
    ASSERT_NE(recorded.at(name), untouched.at(name)) << name << " is changed by every race";

  for (int step = 1; step <= STEPS; ++step) {
    testing::PostRaceUpdateKilledAt(gs, step);
    const bool journalWhole = step > ENTRIES;
    // Killed in place, some records may be new and others old; the start
    // of the next day puts that right before anything reads them.
    EXPECT_EQ(journal::Recover(), journalWhole && step < STEPS) << "killed at write " << step;
    EXPECT_FALSE(std::filesystem::exists(JournalPath())) << step;
    const Files now = Snapshot();
    for (const char* name : CHANGED_FILES) {
      EXPECT_EQ(now.at(name) == recorded.at(name), journalWhole) << name << ", write " << step;
      EXPECT_EQ(now.at(name) == untouched.at(name), !journalWhole) << name << ", write " << step;
    }
    Restore(untouched);
  }
}

TEST_F(JournalTest, AJournalThatIsNotWholeIsDroppedAndTouchesNothing) {
  struct Case {
    const char* what;
    void (*spoil)(std::string&);
  };
  const Case cases[] = {
      {"its last byte missing", [](std::string& j) { j.pop_back(); }},
      {"a byte too many", [](std::string& j) { j.push_back('\0'); }},
      {"a record byte changed", [](std::string& j) { j[100] = static_cast<char>(j[100] ^ 1); }},
      {"its end zeros, as a file system may leave it",
       [](std::string& j) { std::fill(j.end() - 300, j.end(), '\0'); }},
      {"nothing in it", [](std::string& j) { j.clear(); }},
      {"not a journal at all", [](std::string& j) { j = "hello"; }},
  };
  for (const Case& c : cases) {
    testing::PostRaceUpdateKilledAt(gs, ENTRIES + 1);  // the journal complete, nothing applied yet
    std::string j = Contents(JournalPath());
    ASSERT_GT(j.size(), 300u);
    c.spoil(j);
    std::ofstream(JournalPath(), std::ios::binary | std::ios::trunc) << j;
    EXPECT_FALSE(journal::Recover()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(JournalPath())) << c.what;
    EXPECT_EQ(Snapshot(), untouched) << c.what;
  }
}

TEST_F(JournalTest, ACompleteJournalIsAppliedAgainAsOftenAsItTakes) {
  const Files recorded = Recorded();
  testing::PostRaceUpdateKilledAt(gs, ENTRIES + 6);  // some records already written in place
  const std::string j = Contents(JournalPath());
  for (int start = 1; start <= 2; ++start) {
    std::ofstream(JournalPath(), std::ios::binary | std::ios::trunc) << j;
    EXPECT_TRUE(journal::Recover()) << start;
    EXPECT_EQ(Snapshot(), recorded) << start;
  }
  EXPECT_FALSE(journal::Recover());  // no journal: nothing to do
}

// Ctrl-C, SIGTERM and SIGHUP that come while the files are changed wait for
// the update to finish.
volatile std::sig_atomic_t lastStep = 0;
volatile std::sig_atomic_t deliveredAfterStep = -1;
void NoteStep(int step) {
  lastStep = step;
  if (step == 3) std::raise(SIGTERM);
  if (step == ENTRIES + 4) std::raise(SIGHUP);
  if (step == ENTRIES + 20) std::raise(SIGINT);
}
void OnStop(int) {
  if (deliveredAfterStep < 0) deliveredAfterStep = lastStep;
}

TEST_F(JournalTest, StopSignalsWaitUntilTheUpdateIsDone) {
  struct sigaction stop {
  }, old[3];
  stop.sa_handler = OnStop;
  sigemptyset(&stop.sa_mask);
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  for (int i = 0; i < 3; ++i)
    ::sigaction(signals[i], &stop, &old[i]);
  journal::SetWriteHook(NoteStep);
  PostRaceUpdate(gs);
  for (int i = 0; i < 3; ++i)
    ::sigaction(signals[i], &old[i], nullptr);
  EXPECT_EQ(deliveredAfterStep, STEPS);
  EXPECT_FALSE(std::filesystem::exists(JournalPath()));
}

TEST_F(JournalTest, TheGameStartFinishesAnUpdateThatWasCutOff) {
  const Files recorded = Recorded();
  testing::PostRaceUpdateKilledAt(gs, ENTRIES + 10);
  RecoverPostRaceUpdate();
  EXPECT_EQ(Snapshot(), recorded);
  const PlayerRecord player = ReadPlayer(PLAYER_RECORD);
  EXPECT_DOUBLE_EQ(player.bankroll, 1125.5);
  EXPECT_EQ(player.racesPlayed, 1);
}

}  // namespace
}  // namespace torvale

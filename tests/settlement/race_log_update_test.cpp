// The post-race update writes the race log with the records: both logs
// gain the race's lines once, with their header when new, where the log
// is; a kill at any write of the update leaves the race in the records and
// the logs, or in none of them; a log that cannot be written stops the game
// with its name and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "data/data_files.h"
#include "headless_day.h"
#include "settlement/journal.h"
#include "settlement/race_log.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t DAY = 9;
constexpr int RECORD = 6;

// The six record files and the logs, by name; a log that is not there (or
// is no file) is left out.
std::map<std::string, std::string> Folder() {
  std::map<std::string, std::string> files;
  for (const char* name : {SETTINGS_FILE, HORSE_PERMANENT_FILE, HORSE_RACE_FILE, HORSE_CAREER_FILE,
                           JOCKEY_FILE, PLAYER_FILE, RACES_LOG, TICKETS_LOG}) {
    if (fs::is_regular_file(DataFolder() / name))
      files[name] = testing::FileText(DataFolder() / name);
  }
  return files;
}
void PutBack(const std::map<std::string, std::string>& files) {
  for (const char* log : {RACES_LOG, TICKETS_LOG})
    fs::remove(DataFolder() / log);
  for (const auto& [name, bytes] : files)
    std::ofstream(DataFolder() / name, std::ios::binary | std::ios::trunc) << bytes;
  fs::remove(DataFolder() / journal::JOURNAL_FILE);
}

// A race run and settled for one player with a $2 win ticket, before its
// update.
GameState RaceToRecord() {
  GameState gs = testing::DayWithANewPlayer(DAY, "LOG", RECORD);
  world::HeadlessConsole headless;
  world::RunHeadlessRace(gs);
  testing::BuyTicket(gs, 1, TicketKind::Win, gs.finishOrder[1], 2);
  SettleRace(gs);
  return gs;
}

int steps = 0;
int killAtStep = 0;
void Count(int step) {
  steps = step;
  if (step == killAtStep) std::raise(SIGKILL);
}

TEST(RaceLogUpdate, BothLogsGainTheRaceOnceTheHeaderOnlyWhenNew) {
  testing::TempDataFolder folder;
  GameState gs = RaceToRecord();
  const std::string races = racelog::RaceLines(gs);
  const std::string tickets = racelog::TicketLines(gs);
  // races.csv from earlier days; no tickets.csv yet.
  const std::string earlier = racelog::RacesHeader() + "1,1,A,earlier\r\n";
  std::ofstream(folder.path() / RACES_LOG, std::ios::binary) << earlier;
  GameState second = gs;
  PostRaceUpdate(gs);
  EXPECT_EQ(testing::FileText(folder.path() / RACES_LOG), earlier + races);
  EXPECT_EQ(testing::FileText(folder.path() / TICKETS_LOG), racelog::TicketsHeader() + tickets);
  EXPECT_NE(tickets.find(",LOG,win,"), std::string::npos) << tickets;
  // A day without players writes no ticket log at all.
  fs::remove(folder.path() / TICKETS_LOG);
  second.playerCount = 0;
  PostRaceUpdate(second);
  EXPECT_EQ(testing::FileText(folder.path() / RACES_LOG), earlier + races + races);
  EXPECT_FALSE(fs::exists(folder.path() / TICKETS_LOG));
}

TEST(RaceLogUpdate, AKillAtAnyWriteLeavesTheRaceInRecordsAndLogsAlikeOnce) {
  if (!fileops::HooksBuilt()) GTEST_SKIP() << "built without the fault hooks";
  testing::TempDataFolder folder;
  const GameState gs = RaceToRecord();
  const std::string earlier = racelog::RacesHeader() + "1,1,A,earlier\r\n";
  std::ofstream(folder.path() / RACES_LOG, std::ios::binary) << earlier;
  const auto before = Folder();
  // The whole update, counted.
  GameState whole = gs;
  killAtStep = 0;
  journal::SetWriteHook(Count);
  PostRaceUpdate(whole);
  journal::SetWriteHook(nullptr);
  const auto after = Folder();
  const int total = steps;
  ASSERT_GT(total, 50);
  ASSERT_EQ(after.at(RACES_LOG), earlier + racelog::RaceLines(gs));

  int recorded = 0;
  for (int k = 1; k <= total; ++k) {
    PutBack(before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      killAtStep = k;
      journal::SetWriteHook(Count);
      GameState mine = gs;
      PostRaceUpdate(mine);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << k;
    {
      FolderLock lock = LockDataFolder();
      RecoverPostRaceUpdate();
    }
    const auto now = Folder();
    // The race is in the player's record exactly when it is in the logs.
    const bool inRecords = now.at(PLAYER_FILE) == after.at(PLAYER_FILE);
    EXPECT_EQ(now, inRecords ? after : before) << "killed at step " << k << " of " << total;
    recorded += inRecords;
    if (HasFailure()) break;
  }
  // Cut off while the journal was written: forgotten; once it was whole:
  // finished at the next start.
  EXPECT_EQ(recorded, total - (total - 2) / 2) << "of " << total;
}

TEST(RaceLogUpdate, ALogThatCannotBeWrittenStopsTheGameWithItsNameAndNothingIsWritten) {
  testing::TempDataFolder folder;
  const GameState gs = RaceToRecord();
  struct Case {
    const char* what;
    void (*make)(const fs::path& log);
    const char* said;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& log) { fs::create_directory(log); }, "Is a directory"},
      {"a pipe", [](const fs::path& log) { ::mkfifo(log.c_str(), 0644); }, "append to"},
  };
  for (const char* name : {RACES_LOG, TICKETS_LOG}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " is " + c.what);
      const fs::path log = folder.path() / name;
      fs::remove_all(folder.path() / RACES_LOG);
      fs::remove_all(folder.path() / TICKETS_LOG);
      const auto before = Folder();
      c.make(log);
      GameState mine = gs;
      const std::string message = testing::FatalMessage([&] { PostRaceUpdate(mine); });
      EXPECT_NE(message.find(log.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.said), std::string::npos) << message;
      EXPECT_EQ(Folder(), before) << "a record or a line was written";
      EXPECT_FALSE(fs::exists(folder.path() / journal::JOURNAL_FILE));
      fs::remove_all(log);
    }
  }
}

TEST(RaceLogUpdate, ALogKeptElsewhereThroughALinkIsWrittenThereAndALinkToNothingIsReplaced) {
  testing::TempDataFolder folder;
  const GameState gs = RaceToRecord();
  const fs::path elsewhere = folder.path() / "kept";
  fs::create_directory(elsewhere);
  std::ofstream(elsewhere / RACES_LOG, std::ios::binary) << racelog::RacesHeader();
  fs::create_symlink(elsewhere / RACES_LOG, folder.path() / RACES_LOG);
  fs::create_symlink(elsewhere / "gone.csv", folder.path() / TICKETS_LOG);
  GameState mine = gs;
  PostRaceUpdate(mine);
  EXPECT_TRUE(fs::is_symlink(folder.path() / RACES_LOG));
  EXPECT_EQ(testing::FileText(elsewhere / RACES_LOG),
            racelog::RacesHeader() + racelog::RaceLines(gs));
  EXPECT_FALSE(fs::is_symlink(folder.path() / TICKETS_LOG));
  EXPECT_FALSE(fs::exists(elsewhere / "gone.csv")) << "nothing is made where a dead link pointed";
  EXPECT_EQ(testing::FileText(folder.path() / TICKETS_LOG),
            racelog::TicketsHeader() + racelog::TicketLines(gs));
}

}  // namespace
}  // namespace torvale

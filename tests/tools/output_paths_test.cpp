// torvale --record and torvale-players --svg, run as a player runs them:
// an output path that is a file of the set, or a file already there
// without --force, is refused before anything is written, and a chart or
// a recording that replaces a file keeps its mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;

constexpr const char* TICKETS =
    "day,race,player,kind,horses,stake,returned,start_bankroll,bankroll,borrowed\r\n"
    "12,1,ABC,win,3,20.00,60.00,1000.00,1040.00,0.00\r\n"
    "12,2,ABC,win,5,50.00,0.00,1040.00,990.00,0.00\r\n";

// Every file of a folder, byte for byte, and its mode.
std::map<std::string, std::pair<std::vector<std::uint8_t>, mode_t>> Contents(
    const fs::path& folder) {
  std::map<std::string, std::pair<std::vector<std::uint8_t>, mode_t>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    files[entry.path().filename().string()] = {
        S_ISREG(info.st_mode) ? testing::FileBytes(entry.path()) : std::vector<std::uint8_t>{},
        info.st_mode};
  }
  return files;
}

// The programs started in the set's folder, as a player starts the game.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class OutputPathCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTestDataSet();
    set_ = setFolder_.path();
    std::ofstream(set_ / TICKETS_LOG, std::ios::binary) << TICKETS;
    std::ofstream(set_ / RACES_LOG, std::ios::binary) << "day,race\r\n";
    std::ofstream(set_ / "old.rec") << "an old recording\n";
    std::ofstream(set_ / "old.svg") << "<svg/>\n";
    ::chmod((set_ / "old.svg").c_str(), 0600);
    fs::create_symlink(set_ / PLAYER_FILE, set_ / "mine.rec");
    fs::create_hard_link(set_ / TICKETS_LOG, set_ / "hard.rec");
    ASSERT_EQ(::mkfifo((set_ / "pipe.rec").c_str(), 0600), 0);
  }
  testing::TempDataFolder scratch_;  // before the set: the set is the data folder
  testing::TempDataFolder setFolder_;
  fs::path set_;
};

TEST_F(OutputPathCommand, APathToAFileOfTheSetOrToAFileThereIsRefusedAndNothingIsWritten) {
  const std::string dir = set_.string();
  const std::string of = " of the data set in " + dir + ". Nothing was written.";
  struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {"../torvale",
       {"--record", "P1.DAT"},
       "torvale: cannot write the recording at P1.DAT: it is " + dir + "/P1.DAT, the player file" +
           of},
      {"../torvale", {"--record=races.csv"}, "the race log" + of},
      {"../torvale", {"--seed", "4", "--record", "hpd.dat"}, "the horses' permanent file" + of},
      {"../torvale", {"--record", "UPDATE.JNL", "--force"}, "the update journal" + of},
      {"../torvale", {"--record", "mine.rec", "--force"}, "/P1.DAT, the player file" + of},
      {"../torvale", {"--record", "hard.rec"}, "it is the same file as " + dir + "/tickets.csv"},
      {"../torvale",
       {"--record", "old.rec"},
       "at old.rec: something is there already, and it is replaced only with --force"},
      {"../torvale",
       {"--record", "pipe.rec", "--force"},
       "at pipe.rec: it is a FIFO (a named pipe), not a file"},
      {"torvale-players",
       {dir, "--history", "--svg", dir + "/P1.DAT"},
       "torvale-players: cannot write the chart at " + dir + "/P1.DAT: it is " + dir +
           "/P1.DAT, the player file" + of},
      {"torvale-players", {dir, "--svg=" + dir + "/RACES.CSV", "--force"}, "the race log" + of},
      {"torvale-players", {dir, "--svg", dir + "/old.svg"}, "replaced only with --force"},
  };
  const InFolder inSet(set_);
  const auto before = Contents(set_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.tool == "../torvale" ? 0 : 1]);
    const testing::ToolRun run = testing::RunTool(c.tool, c.args, scratch_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contents(set_) == before) << "a refused run changed the folder";
  }
  const testing::ToolRun lone = testing::RunTool("../torvale", {"--force"}, scratch_.path());
  EXPECT_EQ(lone.exitCode, 2);
  EXPECT_NE(lone.err.find("--force replaces a file at the path of --record FILE"),
            std::string::npos)
      << lone.err;
}

TEST_F(OutputPathCommand, WithForceAFileIsReplacedWholeKeepingItsModeAndAFailedStartLeavesIt) {
  const InFolder inSet(set_);
  const mode_t umask = ::umask(022);
  const testing::ToolRun chart = testing::RunTool(
      "torvale-players", {set_.string(), "--svg", "old.svg", "--force"}, scratch_.path());
  const testing::ToolRun fresh =
      testing::RunTool("torvale-players", {set_.string(), "--svg", "new.svg"}, scratch_.path());
  // The game passes the path and stops at its next check (no terminal
  // here): the file at the path is the player's as it was.
  const testing::ToolRun game =
      testing::RunTool("../torvale", {"--record", "old.rec", "--force"}, scratch_.path());
  ::umask(umask);
  EXPECT_EQ(chart.exitCode, 0) << chart.err;
  EXPECT_EQ(testing::FileText(set_ / "old.svg").rfind("<?xml", 0), 0u);
  EXPECT_EQ(testing::FileText(set_ / "old.svg"), testing::FileText(set_ / "new.svg"));
  const auto mode = [&](const char* name) {
    struct stat info {};
    ::stat((set_ / name).c_str(), &info);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode("old.svg"), 0600u);
  EXPECT_EQ(mode("new.svg"), 0644u);
  EXPECT_EQ(game.exitCode, 1);
  EXPECT_NE(game.err.find("terminal"), std::string::npos) << game.err;
  EXPECT_EQ(testing::FileText(set_ / "old.rec"), "an old recording\n");
  // Nothing is left beside them.
  for (const auto& entry : fs::directory_iterator(set_))
    EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace torvale

// The tools read a set as the next game would find it: a race whose update
// a kill cut off midway is finished first, as the game's start finishes it,
// or, while a game holds the set's lock, refused as pending; and a file the
// game's start refuses is refused by them too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "settlement/settlement.h"
#include "settlement/settlement_fixture.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::RunTool;
using testing::ToolRun;

constexpr int PLAYER_RECORD = 9;
// The update of one player's race: 8 horse records, 8 jockeys, the player
// and 8 careers, then the lines of the two logs, written to the journal;
// the journal's closing mark; then the records in place. Killed after the
// fourth record in place, the first four horses have the race and nothing
// else has.
constexpr int JOURNAL_ENTRIES = 8 + 8 + 1 + 8 + 2;
constexpr int KILLED_AT = JOURNAL_ENTRIES + 1 + 4;

// Each way of running the tools, by what it prints (and, for --svg, writes).
struct Use {
  const char* what;
  const char* tool;
  std::vector<std::string> options;
};
const Use USES[] = {
    {"the season table", "torvale-players", {}},
    {"the season chart", "torvale-players", {"--history"}},
    {"the season chart as SVG", "torvale-players", {"--svg"}},
    {"headless races", "torvale-sim", {"--races", "20", "--seed", "3", "--threads", "2", "--csv"}},
};

class PendingRace : public ::testing::Test {
 protected:
  void SetUp() override {
    gs = testing::ARaceToRecord("KIL", PLAYER_RECORD);
    fs::create_directories(out);
    untouched = Folder();
  }
  void TearDown() override { fs::remove_all(out); }

  std::map<std::string, std::vector<std::uint8_t>> Folder() const {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      files[entry.path().filename().string()] = FileBytes(entry.path());
    return files;
  }
  void PutBack(const std::map<std::string, std::vector<std::uint8_t>>& files) const {
    for (const auto& entry : fs::directory_iterator(folder.path()))
      fs::remove(entry.path());
    for (const auto& [name, bytes] : files) {
      std::ofstream file(folder.path() / name, std::ios::binary);
      file.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
  }

  // What the use prints, and the SVG it writes.
  ToolRun Run(const Use& use) const {
    std::vector<std::string> args = {folder.path().string()};
    args.insert(args.end(), use.options.begin(), use.options.end());
    const fs::path svg = out / "season.svg";
    if (use.options == std::vector<std::string>{"--svg"}) args.push_back(svg.string());
    fs::remove(svg);
    ToolRun run = RunTool(use.tool, args, out);
    if (fs::exists(svg)) {
      const std::vector<std::uint8_t> bytes = FileBytes(svg);
      run.out += std::string(bytes.begin(), bytes.end());
    }
    return run;
  }

  // The update killed midway: the journal left whole, some records written
  // in place.
  void UpdateKilledMidway() const {
    testing::PostRaceUpdateKilledAt(gs, KILLED_AT);
    ASSERT_TRUE(fs::exists(folder.path() / journal::JOURNAL_FILE));
  }

  // The folder, and each use's output, as the whole race leaves them.
  struct AfterTheRace {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> outputs;
  };
  AfterTheRace Raced() const {
    GameState copy = gs;
    PostRaceUpdate(copy);
    AfterTheRace after{Folder(), {}};
    for (const Use& use : USES) {
      const ToolRun run = Run(use);
      EXPECT_EQ(run.exitCode, 0) << use.what << ": " << run.err;
      after.outputs.push_back(run.out);
    }
    PutBack(untouched);
    return after;
  }

  testing::TempDataFolder folder;
  const fs::path out = folder.path().parent_path() / (folder.path().filename().string() + "-out");
  GameState gs;
  std::map<std::string, std::vector<std::uint8_t>> untouched;
};

TEST_F(PendingRace, EachToolFinishesItFirstAndShowsTheSetAsAfterTheRace) {
  const AfterTheRace after = Raced();
  for (std::size_t i = 0; i < std::size(USES); ++i) {
    const Use& use = USES[i];
    SCOPED_TRACE(use.what);
    UpdateKilledMidway();
    const ToolRun run = Run(use);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, after.outputs[i]);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Folder(), after.files) << "the race finished as the game's start finishes it";
    PutBack(untouched);
  }
}

TEST_F(PendingRace, WhileAGameHoldsTheSetEachToolRefusesSayingTheStartCompletesIt) {
  const AfterTheRace after = Raced();
  UpdateKilledMidway();
  const auto killed = Folder();
  {
    // A game playing in the folder holds its lock.
    const FolderLock game = LockDataFolder();
    for (const Use& use : USES) {
      SCOPED_TRACE(use.what);
      const ToolRun run = Run(use);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.out, "") << "nothing read, nothing shown";
      EXPECT_NE(run.err.find("a race is pending in " + folder.path().string()), std::string::npos)
          << run.err;
      EXPECT_NE(
          run.err.find("Starting the game in " + folder.path().string() + " completes the race"),
          std::string::npos)
          << run.err;
      EXPECT_EQ(Folder(), killed);
    }
  }
  // Once the lock is free, the first of them completes it.
  const ToolRun run = Run(USES[0]);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, after.outputs[0]);
  EXPECT_EQ(Folder(), after.files);
}

// A game playing without a race pending does not stop them: they read the
// set beside it, as ever.
TEST_F(PendingRace, WhileAGameHoldsTheSetWithNothingPendingEachToolReadsIt) {
  const FolderLock game = LockDataFolder();
  for (const Use& use : USES) {
    SCOPED_TRACE(use.what);
    const ToolRun run = Run(use);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
  EXPECT_EQ(Folder(), untouched);
}

// The player file cut inside a record, which the game's start refuses:
// refused by each tool too, with the game's message, nothing printed.
TEST_F(PendingRace, AToolRefusesAPlayerFileTheGameRefuses) {
  fs::resize_file(folder.path() / PLAYER_FILE, 78);
  for (const Use& use : USES) {
    SCOPED_TRACE(use.what);
    const ToolRun run = Run(use);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find((folder.path() / PLAYER_FILE).string() +
                           " is too short (truncated?): it holds 78 bytes"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace torvale

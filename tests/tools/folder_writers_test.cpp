// The tools in a data folder that a game, an earlier run or another hand
// has been in: the folder's lock, what is left of the old set, planted links
// and files too large to be data files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "data/track_choice.h"
#include "newdata_set.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FatalMessage;
using testing::FileBytes;
using testing::Listing;
using testing::RunTool;
using testing::SetBytes;
using testing::TempDataFolder;
using testing::ToolRun;

const std::set<std::string> SIX_FILES = {SETTINGS_FILE,     HORSE_PERMANENT_FILE, HORSE_RACE_FILE,
                                         HORSE_CAREER_FILE, JOCKEY_FILE,          PLAYER_FILE};

newdata::DataSet BuiltWithSeed(std::uint64_t seed) {
  RandomSource rng;
  rng.Seed(seed);
  return newdata::BuildDataSet(rng);
}

// A folder of scratch made the data folder, holding a set whose settings
// hold `day` (no set for day 0). What the tools print goes to scratch,
// beside it, so that the folder holds only what the tools leave there.
fs::path Season(const TempDataFolder& scratch, std::int16_t day) {
  const fs::path dir = scratch.path() / "season";
  fs::create_directory(dir);
  SetDataFolder(dir);
  if (day > 0) testing::WriteTestDataSet(day);
  return dir;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- One writer at a time ---------------------------------------------------

TEST(NewDataBesideAGame, RefusesWhileAGameHoldsTheFolderAndWritesNothing) {
  struct Case {
    const char* what;
    std::function<std::string(const fs::path& dir, const fs::path& scratch)> run;
  };
  const Case cases[] = {
      {"the command with --force",
       [](const fs::path& dir, const fs::path& scratch) {
         const ToolRun run =
             RunTool("torvale-newdata", {dir.string(), "--force", "--days", "0"}, scratch);
         EXPECT_EQ(run.exitCode, 1);
         return run.err;
       }},
      {"the command with --force and a history to run first",
       [](const fs::path& dir, const fs::path& scratch) {
         const ToolRun run =
             RunTool("torvale-newdata", {dir.string(), "--force", "--days", "2"}, scratch);
         EXPECT_EQ(run.exitCode, 1);
         EXPECT_FALSE(Has(run.err, "racing day")) << "refused before the days are run";
         return run.err;
       }},
      // A game that started while the days were being run.
      {"the write of a set",
       [](const fs::path&, const fs::path&) {
         return FatalMessage([] { newdata::WriteDataSet(BuiltWithSeed(2), true); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder scratch;
    const fs::path dir = Season(scratch, 3);
    const auto before = SetBytes(dir);
    const FolderLock game = LockDataFolder();

    const std::string says = c.run(dir, scratch.path());
    EXPECT_TRUE(Has(says, "a game is playing in " + dir.string())) << says;
    EXPECT_TRUE(Has(says, "Nothing was written")) << says;
    EXPECT_EQ(SetBytes(dir), before);
    EXPECT_EQ(Listing(dir), SIX_FILES);
  }
}

// torvale-newdata started on `folder` with `days`, stopped (SIGSTOP) right
// after its first write; -1 when it ended instead.
pid_t NewDataStoppedAfterItsFirstWrite(const std::string& folder, const std::string& days) {
  const std::string tool = testing::ToolPath("torvale-newdata").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("TORVALE_KILL_AFTER_WRITE", ("1:" + std::to_string(SIGSTOP)).c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::execl(tool.c_str(), tool.c_str(), folder.c_str(), "--force", "--days", days.c_str(), "--seed",
            "9", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return -1;
  return pid;
}

TEST(NewDataBesideAGame, AGameDoesNotStartWhileTheCommandWrites) {
  TempDataFolder scratch;
  const fs::path dir = Season(scratch, 3);

  // The command stopped in the middle of writing its files: it stops
  // itself right after its first write.
  const std::string folder = dir.string();
  const pid_t pid = NewDataStoppedAfterItsFirstWrite(folder, "0");
  ASSERT_GT(pid, 0) << "the command ended";
  int status = 0;

  const std::string message = FatalMessage([] { LockDataFolder(); });
  EXPECT_TRUE(Has(message, "torvale-newdata is writing a new data set in " + folder)) << message;

  ::kill(pid, SIGCONT);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const auto& image : newdata::EncodeDataSet(BuiltWithSeed(9))) {
    EXPECT_EQ(FileBytes(dir / image.name), image.bytes) << image.name;
  }
  EXPECT_NO_THROW(LockDataFolder());  // and the folder is free again
}

// --- What is left of the old set ---------------------------------------------

// The folder holds the six files of the new set and the player's own files,
// as he left them, and nothing else.
void ExpectTheNewSetBeside(const fs::path& dir, const std::set<std::string>& kept) {
  std::set<std::string> want = SIX_FILES;
  want.insert(kept.begin(), kept.end());
  EXPECT_EQ(Listing(dir), want);
  for (const std::string& name : kept)
    EXPECT_EQ(testing::FileText(dir / name), "the player's") << name;
}

// The journal of the old set would be applied to the new one at the next
// start, whatever the case of its name; temporary files of a cut-off rewrite
// are as much the old set's. A player's own files stay.
TEST(NewDataLeftOvers, AWrittenSetTakesTheOldJournalAndTemporariesWithIt) {
  const std::vector<std::string> gone = {"UPDATE.JNL",    "R1.DAT.new", "UPDATE.JNL.new",
                                         "hcd.dat.new",   "P1.DAT.new", ".HPD.Dat.newdata-1.tmp",
                                         "Update.Jnl.NEW"};
  const std::set<std::string> kept = {"notes.new", "UPDATE.TXT", "printer.txt"};
  struct Case {
    const char* what;
    const char* journalName;
    bool oldSet;
  };
  const Case cases[] = {
      {"--force over a set", "UPDATE.JNL", true},
      {"--force over a set copied with its names lower-cased", "update.jnl", true},
      {"a set into a folder with only a stray journal", "UPDATE.JNL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder scratch;
    const fs::path dir = Season(scratch, c.oldSet ? 3 : 0);
    for (std::string name : gone) {
      if (name == "UPDATE.JNL") name = c.journalName;
      std::ofstream(dir / name) << "of the old season";
    }
    fs::create_symlink(scratch.path() / "nowhere", dir / "J1.dat.new");
    for (const std::string& name : kept)
      std::ofstream(dir / name) << "the player's";

    std::vector<std::string> args = {dir.string(), "--days", "0"};
    if (c.oldSet) args.push_back("--force");
    const ToolRun run = RunTool("torvale-newdata", args, scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectTheNewSetBeside(dir, kept);
  }
}

// The temporary files of torvale-newdata are hidden names of its own: a
// player's file whose name only ends as one does is none of them. A new set
// leaves it, and it never makes a game or another torvale-newdata think
// that one is writing.
TEST(NewDataLeftOvers, OnlyAHiddenNameIsATemporaryFileOfTheTool) {
  struct Name {
    const char* name;
    bool temporary;
  };
  const Name names[] = {
      {".HPD.Dat.newdata-1.tmp", true},
      {"HPD.Dat.newdata-1.tmp", false},
      {"season.newdata-2.tmp", false},
      {".season.newdata-2.txt", false},
      {".notes.tmp", false},
  };
  for (const Name& n : names)
    EXPECT_EQ(IsNewDataTempName(n.name), n.temporary) << n.name;

  TempDataFolder scratch;
  const fs::path dir = Season(scratch, 3);
  const std::set<std::string> kept = {"HPD.Dat.newdata-1.tmp", "season.newdata-2.tmp"};
  for (const std::string& name : kept)
    std::ofstream(dir / name) << "the player's";
  {
    // A game holds the folder: torvale-newdata is told that a game plays,
    // not that another torvale-newdata writes.
    const FolderLock game = LockDataFolder();
    const ToolRun run =
        RunTool("torvale-newdata", {dir.string(), "--force", "--days", "0"}, scratch.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, "a game is playing in")) << run.err;
  }
  std::ofstream(dir / ".HPD.Dat.newdata-1.tmp") << "of a cut-off run";
  const ToolRun run =
      RunTool("torvale-newdata", {dir.string(), "--force", "--days", "0"}, scratch.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectTheNewSetBeside(dir, kept);
}

// --- Planted links ------------------------------------------------------------

// Links planted where the tool writes, each to a file of the player's
// elsewhere: every one of those keeps its bytes and its mode, and the set is
// written whole in the folder itself.
TEST(NewDataPlantedLinks, TheSetIsNeverWrittenThroughOne) {
  struct Case {
    const char* what;
    std::function<fs::path(const std::string& file)> name;  // where a link is planted
    bool force;
  };
  const Case cases[] = {
      {"under the names of its new files", [](const std::string& f) { return NewDataTempName(f); },
       false},
      {"under the names of the files it replaces", [](const std::string& f) { return fs::path(f); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder scratch;
    const fs::path dir = Season(scratch, 0);
    const fs::path mine = scratch.path() / "mine";
    fs::create_directories(mine);
    std::vector<fs::path> targets;
    for (const std::string& file : SIX_FILES) {
      const fs::path target = mine / file;
      std::ofstream(target) << "the player's " << file;
      ::chmod(target.c_str(), 0600);
      fs::create_symlink(target, dir / c.name(file));
      targets.push_back(target);
    }
    newdata::WriteDataSet(BuiltWithSeed(4), c.force);

    for (const fs::path& target : targets) {
      EXPECT_EQ(testing::FileText(target), "the player's " + target.filename().string());
      EXPECT_EQ(testing::PermissionBits(target), 0600u) << target;
    }
    for (const auto& image : newdata::EncodeDataSet(BuiltWithSeed(4))) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / image.name))) << image.name;
      EXPECT_EQ(FileBytes(dir / image.name), image.bytes) << image.name;
    }
    EXPECT_EQ(Listing(dir), SIX_FILES);
  }
}

// --- Files too large to be data files ------------------------------------------

// A gigabyte, sparse, under a data file's name: each tool that reads the
// set says so and reads none of it (its memory stays far below the file).
TEST(OversizedDataFile, EveryToolRefusesItUnread) {
  struct Case {
    const char* tool;
    const char* file;
  };
  const Case cases[] = {
      {"torvale-sim", HORSE_CAREER_FILE},
      {"torvale-sim", SETTINGS_FILE},
      {"torvale-players", PLAYER_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " with a large " + c.file);
    TempDataFolder scratch;
    const fs::path dir = Season(scratch, 1);
    fs::resize_file(dir / c.file, std::uintmax_t{1} << 30);

    const ToolRun run = RunTool(c.tool, {dir.string()}, scratch.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, (dir / c.file).string() + " is too long")) << run.err;
    struct rusage usage {};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 512L * 1024) << "kilobytes at most, of the largest run";
  }
}

// A folder of links to a set that a game plays in its own folder is that
// set: the command refuses it as it refuses the game's folder, and leaves
// the links as they are.
TEST(NewDataBesideAGame, RefusesAFolderOfLinksToTheSetAGamePlaysElsewhere) {
  TempDataFolder scratch;
  const fs::path set = Season(scratch, 3);
  const fs::path links = scratch.path() / "links";
  fs::create_directory(links);
  for (const std::string& name : SIX_FILES)
    fs::create_symlink(set / name, links / name);
  const auto before = SetBytes(set);
  const FolderLock game = LockDataFolder();

  const ToolRun run =
      RunTool("torvale-newdata", {links.string(), "--force", "--days", "0"}, scratch.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, "a game is playing the set that " +
                               fs::canonical(set / SETTINGS_FILE).string() + " belongs to"))
      << run.err;
  EXPECT_TRUE(Has(run.err, "Nothing was written")) << run.err;
  EXPECT_EQ(Listing(links), SIX_FILES);
  for (const std::string& name : SIX_FILES)
    EXPECT_TRUE(fs::is_symlink(links / name)) << name;
  EXPECT_EQ(SetBytes(set), before);
}

// --- A new set stopped half-way ------------------------------------------------

using AllBytes = std::map<std::string, std::vector<std::uint8_t>>;  // every name of a folder

AllBytes BytesOfAll(const fs::path& folder) {
  AllBytes all;
  for (const std::string& name : Listing(folder))
    all[name] = FileBytes(folder / name);
  return all;
}

void PutBack(const fs::path& folder, const AllBytes& all) {
  for (const std::string& name : Listing(folder))
    fs::remove_all(folder / name);
  for (const auto& [name, bytes] : all) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

// The command stopped right after each of its writes (its new files, then
// the list of its renames), by SIGKILL and by Ctrl-C. Ctrl-C waits until
// the new set is in place; after a kill, the next program to read the
// folder (torvale-players here) finds the old set whole, its logs with it,
// or the new one whole with its own log, and nothing else. (The old set's
// journal, which torvale-players would finish as the game does, is left to
// the tests of the steps themselves.)
TEST(NewDataStopped, AfterAnyWriteTheFolderIsTheOldSetOrTheNewOneWhole) {
  TempDataFolder scratch;
  const fs::path dir = Season(scratch, 3);
  std::ofstream(dir / RACES_LOG) << "the old season's races\n";
  std::ofstream(dir / TICKETS_LOG) << "the old season's tickets\n";
  const AllBytes oldSet = BytesOfAll(dir);
  const std::vector<std::string> args = {dir.string(), "--force", "--seed", "9", "--days", "1"};
  // The new set as the command writes it when nothing stops it.
  const fs::path fresh = scratch.path() / "fresh";
  ASSERT_EQ(
      RunTool("torvale-newdata", {fresh.string(), "--seed", "9", "--days", "1"}, scratch.path())
          .exitCode,
      0);
  const AllBytes newSet = BytesOfAll(fresh);
  ASSERT_TRUE(newSet.contains(RACES_LOG));

  for (const int signal : {SIGKILL, SIGINT}) {
    int stops = 0;
    for (int n = 1;; ++n) {
      const std::string where =
          "signal " + std::to_string(signal) + " after write " + std::to_string(n);
      SCOPED_TRACE(where);
      PutBack(dir, oldSet);
      ::setenv("TORVALE_KILL_AFTER_WRITE",
               (std::to_string(n) + ":" + std::to_string(signal)).c_str(), 1);
      const ToolRun run = RunTool("torvale-newdata", args, scratch.path());
      ::unsetenv("TORVALE_KILL_AFTER_WRITE");
      if (run.exitCode == 0) {
        EXPECT_TRUE(BytesOfAll(dir) == newSet);
        break;
      }
      ASSERT_EQ(run.exitCode, 128 + signal) << run.err;
      ++stops;
      if (signal == SIGKILL) {
        const ToolRun next = RunTool("torvale-players", {dir.string()}, scratch.path());
        EXPECT_EQ(next.exitCode, 0) << next.err;
      }
      const AllBytes now = BytesOfAll(dir);
      EXPECT_TRUE(now == newSet || (signal == SIGKILL && now == oldSet))
          << "neither set whole: " << testing::Listing(dir).size() << " names";
      if (::testing::Test::HasFailure()) break;
    }
    // Seven new files (the six and the log of the history), then the list.
    if (fileops::HooksBuilt()) {
      EXPECT_EQ(stops, 8);
    }
  }
}

// --- The history's log written as the days are run ---------------------------

// Long enough that its log (some ten kilobytes a day) goes to the folder in
// parts while the days are run, not only when the set is put in place.
constexpr int STREAMED_DAYS = 12;

// The set as the same seed raced in memory gives it: the command that
// writes its log out as it goes writes the same bytes.
TEST(NewDataHistory, TheLogWrittenAsTheDaysGoIsTheLogRacedInMemory) {
  struct Case {
    Track track;
    int days;
  };
  for (const Case c : {Case{Track::Classic, 0}, Case{Track::Classic, 1},
                       Case{Track::Classic, STREAMED_DAYS}, Case{Track::Real, 1}}) {
    const std::string track(TrackName(c.track));
    SCOPED_TRACE(track + " track, " + std::to_string(c.days) + " days");
    TempDataFolder scratch;
    const fs::path dir = Season(scratch, 0);
    RandomSource rng;
    rng.Seed(5);
    DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
    if (c.days > 0) newdata::PlayHistory(images, c.days, rng, {}, c.track);
    AllBytes expected;
    for (const DataFileImage& image : images)
      expected[image.name] = image.bytes;
    if (c.track == Track::Real) {
      const std::string word = track + "\n";
      expected[TRACK_FILE].assign(word.begin(), word.end());
    }
    ASSERT_EQ(expected.contains(RACES_LOG), c.days > 0);

    const ToolRun run = RunTool("torvale-newdata",
                                {dir.string(), "--seed", "5", "--days", std::to_string(c.days),
                                 "--track", track, "--threads", "1"},
                                scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(BytesOfAll(dir) == expected) << testing::Listing(dir).size() << " names";
  }
}

// Stopped while the days are run (right after the first part of its log is
// written): a game does not start meanwhile, the log's new file is the only
// thing the command has added, and after a kill the next start leaves the
// old set as it was with nothing else; a stop signal or a write that fails
// removes the new file itself.
TEST(NewDataHistory, StoppedWhileTheDaysAreRunTheOldSetStaysWhole) {
  TempDataFolder scratch;
  const fs::path dir = Season(scratch, 3);
  std::ofstream(dir / RACES_LOG) << "the old season's races\n";
  const AllBytes oldSet = BytesOfAll(dir);
  const std::string folder = dir.string();
  const std::string days = std::to_string(STREAMED_DAYS);

  const pid_t pid = NewDataStoppedAfterItsFirstWrite(folder, days);
  ASSERT_GT(pid, 0) << "the command ended";
  int status = 0;
  const std::string message = FatalMessage([] { LockDataFolder(); });
  EXPECT_TRUE(Has(message, "torvale-newdata is writing a new data set in " + folder)) << message;
  std::set<std::string> names = Listing(dir);
  for (const auto& [name, bytes] : oldSet)
    names.erase(name);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(IsNewDataTempName(*names.begin())) << *names.begin();
  EXPECT_LT(FileBytes(dir / *names.begin()).size(), STREAMED_DAYS * 10000u) << "a part only";
  ::kill(pid, SIGKILL);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(BytesOfAll(dir) != oldSet);

  const ToolRun next = RunTool("torvale-players", {folder}, scratch.path());
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_TRUE(BytesOfAll(dir) == oldSet) << Listing(dir).size() << " names";

  if (!fileops::HooksBuilt()) return;
  // Ctrl-C, SIGTERM, SIGHUP: the run ends by the signal, its new file gone.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    ::setenv("TORVALE_KILL_AFTER_WRITE", ("1:" + std::to_string(signal)).c_str(), 1);
    const ToolRun stopped =
        RunTool("torvale-newdata", {folder, "--force", "--days", days}, scratch.path());
    ::unsetenv("TORVALE_KILL_AFTER_WRITE");
    EXPECT_EQ(stopped.exitCode, 128 + signal) << stopped.err;
    EXPECT_TRUE(BytesOfAll(dir) == oldSet) << Listing(dir).size() << " names";
  }
  ::setenv("TORVALE_FAULT", "write:1:28", 1);  // ENOSPC
  const ToolRun failed =
      RunTool("torvale-newdata", {folder, "--force", "--days", days}, scratch.path());
  ::unsetenv("TORVALE_FAULT");
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(Has(failed.err, "write")) << failed.err;
  EXPECT_TRUE(Has(failed.err, ".races.csv.newdata-")) << failed.err;
  EXPECT_TRUE(BytesOfAll(dir) == oldSet) << Listing(dir).size() << " names";
}

}  // namespace
}  // namespace torvale

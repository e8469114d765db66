// The journal at the folder's edge: what the start does with a journal of
// another set or of another point, with one whose name a copy changed the
// case of, and with things under its name that are no journal at all; and
// what a journal's creation does with a file or a link in its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using journal::Entry;
using journal::FileCode;

constexpr std::int16_t DAY = 4;
constexpr int PLAYER = 9;
constexpr int JOCKEY = 3;
const char* const CHANGED_FILES[] = {PLAYER_FILE, JOCKEY_FILE};

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

using Files = std::map<std::string, std::string>;
Files Snapshot() {
  Files files;
  for (const char* name : CHANGED_FILES)
    files[name] = Contents(DataFilePath(name));
  return files;
}

fs::path JournalPath() { return DataFolder() / journal::JOURNAL_FILE; }

template <class Bytes>
Entry EntryOf(FileCode file, int recordNo, const Bytes& bytes) {
  return {file, recordNo, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// A change of two files: a player's money and a jockey's counts.
std::vector<Entry> AChange(double bankroll) {
  PlayerRecord p;
  p.initials = "JNL";
  p.borrowed = STARTING_STAKE;
  p.bankroll = bankroll;
  p.racesPlayed = 1;
  JockeyRecord j = ReadJockey(JOCKEY);
  ++j.mounts;
  return {EntryOf(FileCode::Player, PLAYER, EncodePlayer(p)),
          EntryOf(FileCode::Jockey, JOCKEY, EncodeJockey(j))};
}

int killAtStep = 0;
void KillAt(int step) {
  if (step == killAtStep) std::raise(SIGKILL);
}

// Runs the change in a child that dies once its journal is complete and
// before any record is written in place: the journal is left, whole.
void CommitKilledWithItsJournalWhole(const journal::Point& at, const std::vector<Entry>& change) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    killAtStep = static_cast<int>(change.size()) + 1;
    journal::SetWriteHook(KillAt);
    journal::Commit(at, change);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// How a recovery run in a child ended: its result, and whether it hung (an
// alarm ends it) or died otherwise.
struct ChildRecovery {
  bool hung = false;
  bool applied = false;
  bool exited = false;
  int reads = 0;  // read calls it made
};
ChildRecovery RecoverInChild() {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(5);  // a recovery that waits on what it opened fails, not hangs
    fileops::Disarm();
    int result[2] = {journal::Recover() ? 1 : 0, fileops::Calls(fileops::Op::Read)};
    [[maybe_unused]] ssize_t n = ::write(fds[1], result, sizeof result);
    ::_exit(0);
  }
  ::close(fds[1]);
  int result[2] = {0, 0};
  const ssize_t got = ::read(fds[0], result, sizeof result);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildRecovery r;
  r.hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
  r.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == sizeof result;
  r.applied = result[0] == 1;
  r.reads = result[1];
  return r;
}

class JournalEdgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTestDataSet(DAY, 7);
    untouched = Snapshot();
  }
  void TearDown() override { journal::SetWriteHook(nullptr); }

  // The files as the whole change leaves them.
  Files Changed(const std::vector<Entry>& change) {
    journal::Commit({DAY, 2}, change);
    Files after = Snapshot();
    for (const auto& [name, bytes] : untouched)
      Put(DataFilePath(name), bytes);
    return after;
  }

  testing::TempDataFolder folder;
  Files untouched;
};

// Names in the folder other than the set's six files.
std::vector<std::string> OthersIn(const fs::path& dir) {
  static const char* const SET[] = {SETTINGS_FILE,     HORSE_PERMANENT_FILE, HORSE_RACE_FILE,
                                    HORSE_CAREER_FILE, JOCKEY_FILE,          PLAYER_FILE};
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(std::begin(SET), std::end(SET), name) == std::end(SET)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(JournalEdgeTest, AWholeJournalOfAnotherSetOrAnotherPointIsSetAsideNeverApplied) {
  struct Case {
    const char* what;
    // Makes the folder other than where the journal was written.
    void (*move)();
    const char* setAsideAs;
  };
  const Case cases[] = {
      {"written for another set (one made from another seed)",
       [] { testing::WriteTestDataSet(DAY, 8); }, "UPDATE.JNL.foreign-set"},
      {"written on an earlier day of this set",
       [] {
         SettingsRecord s = ReadSettings();
         ++s.dayNumber;
         WriteSettings(s);
       },
       "UPDATE.JNL.foreign-point"},
      {"a record it changes was changed since",
       [] {
         PlayerRecord p = ReadPlayer(PLAYER);
         p.bankroll = 5.0;
         WritePlayer(PLAYER, p);
       },
       "UPDATE.JNL.foreign-point"},
      {"a later race recorded over its records",
       [] {
         journal::Commit({DAY, 3}, AChange(777.0));
       },
       "UPDATE.JNL.foreign-point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteTestDataSet(DAY, 7);
    CommitKilledWithItsJournalWhole({DAY, 2}, AChange(1234.5));
    const std::string written = Contents(JournalPath());
    ASSERT_FALSE(written.empty());
    c.move();
    // Whatever moved the folder on, the journal is back as it was written.
    Put(JournalPath(), written);
    const Files before = Snapshot();

    EXPECT_FALSE(journal::Recover());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(OthersIn(DataFolder()), std::vector<std::string>{c.setAsideAs});
    EXPECT_EQ(Contents(DataFolder() / c.setAsideAs), written);
    const std::string notice = journal::SetAsideNotice();
    EXPECT_NE(notice.find(JournalPath().string() + " was not applied"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("race 2 of day 4"), std::string::npos) << notice;
    EXPECT_NE(notice.find((DataFolder() / c.setAsideAs).string()), std::string::npos) << notice;
    fs::remove(DataFolder() / c.setAsideAs);
  }
}

TEST_F(JournalEdgeTest, ASecondJournalSetAsideKeepsTheFirst) {
  for (int copy = 1; copy <= 2; ++copy) {
    CommitKilledWithItsJournalWhole({DAY, copy}, AChange(100.0 * copy));
    PlayerRecord p = ReadPlayer(PLAYER);
    p.bankroll = 5.0 * copy;
    WritePlayer(PLAYER, p);
    EXPECT_FALSE(journal::Recover());
  }
  EXPECT_EQ(OthersIn(DataFolder()),
            (std::vector<std::string>{"UPDATE.JNL.foreign-point", "UPDATE.JNL.foreign-point-2"}));
}

TEST_F(JournalEdgeTest, AJournalWhoseNameChangedCaseIsFoundAndApplied) {
  const Files changed = Changed(AChange(1234.5));
  for (const char* name : {"update.jnl", "Update.Jnl", "UPDATE.jnl"}) {
    SCOPED_TRACE(name);
    CommitKilledWithItsJournalWhole({DAY, 2}, AChange(1234.5));
    fs::rename(JournalPath(), DataFolder() / name);
    EXPECT_TRUE(journal::Recover());
    EXPECT_EQ(Snapshot(), changed);
    EXPECT_EQ(OthersIn(DataFolder()), std::vector<std::string>{});
    EXPECT_EQ(journal::SetAsideNotice(), "");
    for (const auto& [file, bytes] : untouched)
      Put(DataFilePath(file), bytes);
  }
}

TEST_F(JournalEdgeTest, WhatIsNoJournalIsSetAsideWithoutWaitingOrReadingIt) {
  const fs::path elsewhere =
      folder.path().parent_path() / (folder.path().filename().string() + "-x");
  fs::create_directories(elsewhere);
  struct Case {
    const char* what;
    void (*plant)(const fs::path& journal, const fs::path& elsewhere);
    const char* setAsideAs;
    const char* why;
  };
  const Case cases[] = {
      {"a FIFO",
       [](const fs::path& j, const fs::path&) { ASSERT_EQ(::mkfifo(j.c_str(), 0644), 0); },
       "UPDATE.JNL.not-a-file", "not a regular file"},
      {"a link to /dev/zero",
       [](const fs::path& j, const fs::path&) { fs::create_symlink("/dev/zero", j); },
       "UPDATE.JNL.not-a-file", "it is a link"},
      {"a link to a whole journal kept elsewhere",
       [](const fs::path& j, const fs::path& away) {
         CommitKilledWithItsJournalWhole({DAY, 2}, AChange(1234.5));
         fs::rename(j, away / "kept.jnl");
         fs::create_symlink(away / "kept.jnl", j);
       },
       "UPDATE.JNL.not-a-file", "it is a link"},
      {"a folder", [](const fs::path& j, const fs::path&) { fs::create_directory(j); },
       "UPDATE.JNL.not-a-file", "it is a folder"},
      {"a sparse file of 1 GB",
       [](const fs::path& j, const fs::path&) {
         std::ofstream(j, std::ios::binary) << "TVJ2";
         fs::resize_file(j, 1ull << 30);
       },
       "UPDATE.JNL.too-large", "larger than any journal"},
      {"one byte larger than the largest journal",
       [](const fs::path& j, const fs::path&) {
         Put(j, std::string(journal::LargestJournal() + 1, 'J'));
       },
       "UPDATE.JNL.too-large", "larger than any journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant(JournalPath(), elsewhere);
    const ChildRecovery r = RecoverInChild();
    EXPECT_FALSE(r.hung) << "the start waited on it";
    ASSERT_TRUE(r.exited);
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(r.reads, 0) << "it was read";
    EXPECT_EQ(Snapshot(), untouched);
    EXPECT_EQ(OthersIn(DataFolder()), std::vector<std::string>{c.setAsideAs});
    // The notice is the child's; the parent's own recovery of the same
    // thing says the same.
    fs::rename(DataFolder() / c.setAsideAs, JournalPath());
    EXPECT_FALSE(journal::Recover());
    EXPECT_NE(journal::SetAsideNotice().find(c.why), std::string::npos)
        << journal::SetAsideNotice();
    fs::remove_all(DataFolder() / c.setAsideAs);
  }
  // The journal the link pointed to is still there, as it was.
  EXPECT_TRUE(fs::is_regular_file(elsewhere / "kept.jnl"));
  fs::remove_all(elsewhere);
}

TEST_F(JournalEdgeTest, AJournalIsCreatedInThePlaceOfWhatIsThereNeverThroughIt) {
  const Files changed = Changed(AChange(1234.5));
  const fs::path elsewhere =
      folder.path().parent_path() / (folder.path().filename().string() + "-y");
  fs::create_directories(elsewhere);
  const fs::path target = elsewhere / "target";
  struct Case {
    const char* what;
    bool targetExists;
  };
  const Case cases[] = {{"a link to a file elsewhere", true}, {"a dangling link", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.targetExists) {
      Put(target, "a file of the player's own\n");
      ::chmod(target.c_str(), 0600);
    }
    fs::create_symlink(target, JournalPath());

    // The journal as the change leaves it before applying anything: a file
    // of its own in the folder.
    CommitKilledWithItsJournalWhole({DAY, 2}, AChange(1234.5));
    struct stat info {};
    ASSERT_EQ(::lstat(JournalPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    if (c.targetExists) {
      EXPECT_EQ(Contents(target), "a file of the player's own\n");
      ASSERT_EQ(::stat(target.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    EXPECT_TRUE(journal::Recover());
    EXPECT_EQ(Snapshot(), changed);

    // And a whole change made over such a link leaves it gone, the target
    // as it was.
    for (const auto& [file, bytes] : untouched)
      Put(DataFilePath(file), bytes);
    fs::create_symlink(target, JournalPath());
    journal::Commit({DAY, 2}, AChange(1234.5));
    EXPECT_EQ(Snapshot(), changed);
    EXPECT_FALSE(fs::exists(fs::symlink_status(JournalPath())));
    if (c.targetExists) {
      EXPECT_EQ(Contents(target), "a file of the player's own\n");
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    for (const auto& [file, bytes] : untouched)
      Put(DataFilePath(file), bytes);
    fs::remove(target);
  }
  fs::remove_all(elsewhere);
}

}  // namespace
}  // namespace torvale

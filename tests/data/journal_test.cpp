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

// Runs the change in a child that dies right after its write `step` (the
// journal's entries, its log parts, its closing mark, then the writes in
// place).
void CommitKilledAt(const journal::Point& at, const std::vector<Entry>& change,
                    const std::vector<journal::LogLines>& logs, int step) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    killAtStep = step;
    journal::SetWriteHook(KillAt);
    journal::Commit(at, change, logs);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Runs the change in a child that dies once its journal is complete and
// before any record is written in place: the journal is left, whole.
void CommitKilledWithItsJournalWhole(const journal::Point& at, const std::vector<Entry>& change) {
  CommitKilledAt(at, change, {}, static_cast<int>(change.size()) + 1);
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

// --- The checks of a journal read at start ---------------------------------------

using journal::LogCode;
using journal::LogLines;

// A log that holds more after its old length than the journal's lines for
// it was written on since: the journal is of another point. One that holds
// the journal's lines, or the first part of them, takes the rest.
TEST_F(JournalEdgeTest, ALogLongerThanTheJournalsLinesForItIsAnotherPoint) {
  const std::string header = "day,race\r\n";
  const std::string old = header + "4,1\r\n";
  const std::string lines = "4,2\r\n";
  struct Case {
    const char* what;
    std::string log;  // the log when the game starts again
    bool applied;
  };
  const Case cases[] = {
      {"as it was", old, true},
      {"with part of the journal's lines", old + "4,", true},
      {"with all of them", old + lines, true},
      {"with them and one byte more", old + lines + "x", false},
      {"with them and a race more", old + lines + "4,3\r\n", false},
      {"with as many bytes, other ones", old + "9,9\r\n", false},
  };
  const fs::path log = DataFolder() / RACES_LOG;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(log, old);
    // Two entries, one log part, then the closing mark: whole, nothing
    // written in place.
    CommitKilledAt({DAY, 2}, AChange(1234.5), {{LogCode::Races, header, lines}}, 4);
    Put(log, c.log);
    EXPECT_EQ(journal::Recover(), c.applied);
    if (c.applied) {
      EXPECT_EQ(Contents(log), old + lines);
      EXPECT_EQ(OthersIn(DataFolder()), std::vector<std::string>{RACES_LOG});
    } else {
      EXPECT_EQ(Contents(log), c.log);
      EXPECT_EQ(Snapshot(), untouched);
      EXPECT_EQ(OthersIn(DataFolder()),
                (std::vector<std::string>{"UPDATE.JNL.foreign-point", RACES_LOG}));
      fs::remove(DataFolder() / "UPDATE.JNL.foreign-point");
    }
    for (const auto& [file, bytes] : untouched)
      Put(DataFilePath(file), bytes);
  }
}

// The journal's own digest, for a test that rewrites one as a journal of
// the game's would never be written.
std::uint64_t JournalDigest(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}
std::string Little(std::uint64_t v, int bytes) {
  std::string out;
  for (int k = 0; k < bytes; ++k)
    out += static_cast<char>((v >> (8 * k)) & 0xFF);
  return out;
}

// A journal with more log parts than the game has logs, whole to its
// digest, is none of the game's: dropped, and nothing of it applied.
TEST_F(JournalEdgeTest, AJournalWithMoreLogPartsThanLogsIsDropped) {
  Put(DataFolder() / RACES_LOG, "day,race\r\n");
  const std::vector<LogLines> logs = {{LogCode::Races, "day,race\r\n", "4,2\r\n"},
                                      {LogCode::Tickets, "day,race,player\r\n", "4,2,JNL\r\n"}};
  CommitKilledAt({DAY, 2}, AChange(1234.5), logs, 2 + 2 + 1);
  const std::string written = Contents(JournalPath());
  // The header, the player's entry and the jockey's, then the count of log
  // parts; the two parts; "DONE" and the digest.
  const std::size_t count = 4 + 8 + SETTINGS_RECORD_SIZE + 6 + (5 + 2 * PLAYER_RECORD_SIZE) +
                            (5 + 2 * JOCKEY_RECORD_SIZE);
  const std::size_t done = written.size() - 12;
  ASSERT_EQ(written.substr(count, 2), Little(2, 2));
  ASSERT_EQ(written.substr(done, 4), "DONE");
  const std::string parts = written.substr(count + 2, done - count - 2);
  // The races part: its code, the log's length, its size and "4,2\r\n"
  // (the log has its header already).
  constexpr std::size_t RACES_PART = 1 + 8 + 4 + 5;
  ASSERT_GT(parts.size(), RACES_PART);
  // A third part: the races part again.
  const std::string third =
      written.substr(0, count) + Little(3, 2) + parts + parts.substr(0, RACES_PART);
  Put(JournalPath(), third + "DONE" + Little(JournalDigest(third), 8));
  const std::string log = Contents(DataFolder() / RACES_LOG);

  EXPECT_FALSE(journal::Recover());
  EXPECT_FALSE(fs::exists(JournalPath()));
  EXPECT_EQ(Snapshot(), untouched);
  EXPECT_EQ(Contents(DataFolder() / RACES_LOG), log);
  EXPECT_EQ(OthersIn(DataFolder()), std::vector<std::string>{RACES_LOG});

  // The same journal with its two parts, rewritten the same way, is
  // applied: what the third part did is what is refused.
  const std::string two = written.substr(0, count) + Little(2, 2) + parts;
  Put(JournalPath(), two + "DONE" + Little(JournalDigest(two), 8));
  EXPECT_TRUE(journal::Recover());
  EXPECT_NE(Snapshot(), untouched);
}

// A change that writes one record twice: killed after the first of the two
// is in place, the record holds that one, and the journal is still at its
// point. A record holding what the journal writes into another record was
// changed since.
TEST_F(JournalEdgeTest, ARecordTwiceInOneJournalMayHoldEitherChangeOnlyItsOwn) {
  PlayerRecord first;
  first.initials = "ONE";
  first.bankroll = 111.0;
  PlayerRecord second = first;
  second.initials = "TWO";
  second.bankroll = 222.0;
  struct Case {
    const char* what;
    int secondRecord;  // the record the second entry writes
    int killedAt;
    // The player record PLAYER is given before the start (none: as killed).
    const PlayerRecord* plantedAtPlayer;
    bool applied;
  };
  const Case cases[] = {
      {"the first entry in place", PLAYER, 2 + 1 + 1, nullptr, true},
      {"neither in place", PLAYER, 2 + 1, nullptr, true},
      {"both in place", PLAYER, 2 + 1 + 2, nullptr, true},
      {"the record holds what the journal writes into the next record", PLAYER + 1, 2 + 1, &second,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Entry> change = {
        EntryOf(FileCode::Player, PLAYER, EncodePlayer(first)),
        EntryOf(FileCode::Player, c.secondRecord, EncodePlayer(second))};
    CommitKilledAt({DAY, 2}, change, {}, c.killedAt);
    if (c.plantedAtPlayer != nullptr) WritePlayer(PLAYER, *c.plantedAtPlayer);
    const Files before = Snapshot();
    EXPECT_EQ(journal::Recover(), c.applied);
    if (c.applied) {
      // The last change of the record is what it holds.
      EXPECT_EQ(ReadPlayer(PLAYER).initials, "TWO");
      EXPECT_EQ(OthersIn(DataFolder()), std::vector<std::string>{});
    } else {
      EXPECT_EQ(Snapshot(), before);
      EXPECT_EQ(OthersIn(DataFolder()), std::vector<std::string>{"UPDATE.JNL.foreign-point"});
      fs::remove(DataFolder() / "UPDATE.JNL.foreign-point");
    }
    for (const auto& [file, bytes] : untouched)
      Put(DataFilePath(file), bytes);
  }
}

// Another hand that plants a link under the journal's name right after the
// stale one was removed: the exclusive create refuses it, and it is
// removed again. The plants come from this test's own unlink, which every
// removal of this program goes through.
int plantsLeft = 0;
fs::path plantAt;
fs::path plantTo;

TEST_F(JournalEdgeTest, ALinkPlantedBetweenTheRemovalAndTheCreateIsNeverWrittenThrough) {
  const Files changed = Changed(AChange(1234.5));
  const fs::path elsewhere =
      folder.path().parent_path() / (folder.path().filename().string() + "-z");
  fs::create_directories(elsewhere);
  plantTo = elsewhere / "target";
  plantAt = JournalPath();
  struct Case {
    const char* what;
    int plants;
    bool committed;
  };
  const Case cases[] = {
      {"planted once", 1, true},
      {"planted twice", 2, true},
      {"planted at every attempt", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(plantTo, "a file of the player's own\n");
    Put(JournalPath(), "a stale journal");
    plantsLeft = c.plants;
    if (c.committed) {
      journal::Commit({DAY, 2}, AChange(1234.5));
      EXPECT_EQ(plantsLeft, 0) << "every plant was made";
      EXPECT_EQ(Snapshot(), changed);
      EXPECT_FALSE(fs::exists(fs::symlink_status(JournalPath())));
    } else {
      const std::string message = testing::FatalMessage([] {
        journal::Commit({DAY, 2}, AChange(1234.5));
      });
      EXPECT_NE(message.find(JournalPath().string()), std::string::npos) << message;
      EXPECT_NE(message.find("create"), std::string::npos) << message;
      EXPECT_EQ(Snapshot(), untouched);
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(JournalPath())));
      fs::remove(JournalPath());
    }
    plantsLeft = 0;
    EXPECT_EQ(Contents(plantTo), "a file of the player's own\n");
    for (const auto& [file, bytes] : untouched)
      Put(DataFilePath(file), bytes);
  }
  fs::remove_all(elsewhere);
}

}  // namespace

// Every unlink of this test program: the system's, then, while a test has
// plants left, a link planted at once where the name was removed.
extern "C" int unlink(const char* path) noexcept {
  const int rc = ::unlinkat(AT_FDCWD, path, 0);
  if (plantsLeft > 0 && plantAt == path) {
    --plantsLeft;
    [[maybe_unused]] const int planted = ::symlink(plantTo.c_str(), path);
  }
  return rc;
}

namespace {}  // namespace
}  // namespace torvale

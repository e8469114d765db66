// torvale-newdata stopped at every step of putting a new set in place (each
// new file, the list, each rename and removal), by SIGKILL and by Ctrl-C:
// the folder is the old set whole, with its logs and journal, or the new
// set whole with its own, and a day plays on it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "data/data_files.h"
#include "data/new_set.h"
#include "newdata_set.h"
#include "reliability/day_check.h"
#include "shell/fatal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::ChildEnd;
using testing::RunDayInChild;

using FolderBytes = std::map<std::string, std::string>;  // every name -> its bytes

FolderBytes Taken(const fs::path& folder) {
  FolderBytes taken;
  for (const auto& entry : fs::directory_iterator(folder)) {
    taken[entry.path().filename().string()] =
        entry.is_directory() ? "(a folder)" : testing::FileText(entry.path());
  }
  return taken;
}

void PutBack(const fs::path& folder, const FolderBytes& bytes) {
  for (const auto& entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
  for (const auto& [name, text] : bytes)
    std::ofstream(folder / name, std::ios::binary) << text;
}

// The names of what differs, for the failure message.
std::string Differences(const FolderBytes& now, const FolderBytes& want) {
  std::string out;
  for (const auto& [name, text] : now) {
    const auto w = want.find(name);
    if (w == want.end())
      out += " extra " + name + ";";
    else if (w->second != text)
      out += " changed " + name + ";";
  }
  for (const auto& [name, text] : want) {
    if (!now.contains(name)) out += " missing " + name + ";";
  }
  return out;
}

// The step at which the child stops itself, and how.
int stopAt = 0;
int stopSignal = SIGKILL;
void StopHere(int step) {
  if (step == stopAt) std::raise(stopSignal);
}

// Runs f in a child that stops itself at step `at` of the new set's write
// (0: never); the signal that ended it, or 0 when it ran through.
int StoppedInChild(int at, int signal, const std::function<void()>& f) {
  const pid_t child = ::fork();
  if (child == 0) {
    stopAt = at;
    stopSignal = signal;
    newset::SetStepHook(StopHere);
    int code = 0;
    try {
      f();
    } catch (const FatalError&) {
      code = 3;
    }
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child failed at step " << at;
  return 0;
}

DataImages NewSet() {
  RandomSource rng;
  rng.Seed(21);
  DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
  newdata::PlayHistory(images, 2, rng);  // the new set's own races.csv
  const std::string real = "real\n";
  images.push_back({TRACK_FILE, std::vector<std::uint8_t>(real.begin(), real.end())});
  return images;
}

FolderBytes AsFolder(const DataImages& images) {
  FolderBytes bytes;
  for (const DataFileImage& image : images)
    bytes[image.name] = std::string(image.bytes.begin(), image.bytes.end());
  return bytes;
}

class NewSetKill : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old season: a day played on it (its two logs), its track file and
    // an update journal that the next start is to find.
    testing::WriteTestDataSet(5, 11);
    ASSERT_EQ(RunDayInChild([] {}, "OLD").exitCode, 0);
    std::ofstream(folder.path() / TRACK_FILE) << "classic\n";
    std::ofstream(folder.path() / journal::JOURNAL_FILE) << "the old season's journal";
    oldSet = Taken(folder.path());
    ASSERT_TRUE(oldSet.contains(TICKETS_LOG) && oldSet.contains(RACES_LOG));
    newSet = AsFolder(images);
  }

  void Write() { newdata::WriteDataImages(images, true); }

  // After a stop and the next start: the old set whole or the new one, and
  // which one it is.
  void ExpectOneSetWhole(const std::string& where, bool wantNew) {
    const FolderBytes now = Taken(folder.path());
    const FolderBytes& want = wantNew ? newSet : oldSet;
    EXPECT_TRUE(now == want) << where << ": not the " << (wantNew ? "new" : "old")
                             << " set whole:" << Differences(now, want);
  }

  testing::TempDataFolder folder;
  const DataImages images = NewSet();
  FolderBytes oldSet;
  FolderBytes newSet;
};

TEST_F(NewSetKill, AKillAtAnyStepLeavesTheOldSetOrTheNewOneWholeAndADayPlaysOnIt) {
  // The new files come first: stopped among them, the old set stays.
  const int newFiles = static_cast<int>(images.size());
  int kills = 0;
  for (int n = 1;; ++n) {
    PutBack(folder.path(), oldSet);
    const int signal = StoppedInChild(n, SIGKILL, [this] { Write(); });
    if (signal == 0) {
      ExpectOneSetWhole("run through", true);
      break;
    }
    ASSERT_EQ(signal, SIGKILL);
    ++kills;
    const std::string where = "killed at step " + std::to_string(n);
    // The next start of any program that reads the set puts it right.
    FinishInterruptedNewSet();
    ExpectOneSetWhole(where, n > newFiles);
    if (n % 4 == 1) {
      const ChildEnd next = RunDayInChild([] {}, "NXT");
      EXPECT_EQ(next.exitCode, 0) << where << ": the next day: " << next.message;
    }
    if (HasFailure()) break;
  }
  // The new files, the list, a rename for each, the old tickets log and the
  // journal removed, the list removed.
  EXPECT_EQ(kills, 2 * newFiles + 1 + 2 + 1);
}

TEST_F(NewSetKill, AKillWhileTheNextStartFinishesItIsFinishedByTheStartAfter) {
  const int listWritten = static_cast<int>(images.size()) + 1;
  for (int m = 1;; ++m) {
    PutBack(folder.path(), oldSet);
    ASSERT_EQ(StoppedInChild(listWritten, SIGKILL, [this] { Write(); }), SIGKILL);
    const int signal = StoppedInChild(m, SIGKILL, [] { LockDataFolder(); });
    const std::string where = "the start killed at its step " + std::to_string(m);
    FinishInterruptedNewSet();
    ExpectOneSetWhole(where, true);
    if (signal == 0 || HasFailure()) break;
  }
}

// Ctrl-C, SIGTERM and SIGHUP wait until the new set is in place: the
// program ends by the signal, and nothing is left to put right.
TEST_F(NewSetKill, AStopSignalAtAnyStepWaitsUntilTheNewSetIsWhole) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int n = 1;; ++n) {
    const int sent = signals[static_cast<std::size_t>(n) % 3];
    PutBack(folder.path(), oldSet);
    const int signal = StoppedInChild(n, sent, [this] { Write(); });
    if (signal == 0) break;
    EXPECT_EQ(signal, sent);
    ExpectOneSetWhole("signal " + std::to_string(sent) + " at step " + std::to_string(n), true);
    if (HasFailure()) break;
  }
}

// A new set written into a folder that had none, killed after its list:
// the game's own start check finishes it, and the day plays.
TEST_F(NewSetKill, ANewFolderStoppedAfterItsListIsFinishedByTheGamesStartCheck) {
  const int listWritten = static_cast<int>(images.size()) + 1;
  for (int n = listWritten; n <= listWritten + 3; ++n) {
    PutBack(folder.path(), {});
    ASSERT_EQ(StoppedInChild(n, SIGKILL, [this] { newdata::WriteDataImages(images, false); }),
              SIGKILL);
    EXPECT_NO_THROW(CheckDataSet()) << "killed at step " << n;
    ExpectOneSetWhole("killed at step " + std::to_string(n), true);
  }
  const ChildEnd next = RunDayInChild([] {}, "NXT");
  EXPECT_EQ(next.exitCode, 0) << next.message;
}

// What a stopped run left, changed by another hand so that it can be
// neither finished nor undone: every start refuses it, naming the folder
// and the command that makes a fresh set, and changes nothing; that
// command then puts a fresh set in place whole.
TEST_F(NewSetKill, WhatCannotBeFinishedNorUndoneIsRefusedUntilAFreshSetReplacesIt) {
  const fs::path dir = folder.path();
  const auto renamedFirst = [&] { return dir / images[0].name; };
  // The new file of the last name, under the name the child gave it.
  const auto notYetRenamed = [&] {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (IsNewDataTempName(name) && name.starts_with("." + images.back().name))
        return entry.path();
    }
    return fs::path();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* says;
  };
  const Case cases[] = {
      {"a new file not yet renamed removed by hand",
       [&] { ASSERT_TRUE(fs::remove(notYetRenamed())); },
       "TRACK.TXT is not the file torvale-newdata wrote, and its new file"},
      {"a file already renamed written over",
       [&] { std::ofstream(renamedFirst(), std::ios::binary) << "Y"; },
       "is not the file torvale-newdata wrote"},
      {"the list replaced by a folder",
       [&] {
         fs::remove(dir / NEW_SET_FILE);
         fs::create_directory(dir / NEW_SET_FILE);
       },
       "is not a file torvale-newdata wrote"},
      {"the list cut short by hand after files were renamed",
       [&] { fs::resize_file(dir / NEW_SET_FILE, fs::file_size(dir / NEW_SET_FILE) / 2); },
       "is damaged"},
      {"something else under the list's name",
       [&] { std::ofstream(dir / NEW_SET_FILE) << "a note of the player's\n"; },
       "is no list of torvale-newdata's"},
  };
  // Stopped after three of its renames.
  const int threeRenamed = static_cast<int>(images.size()) + 1 + 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBack(dir, oldSet);
    ASSERT_EQ(StoppedInChild(threeRenamed, SIGKILL, [this] { Write(); }), SIGKILL);
    c.change();
    const FolderBytes left = Taken(dir);
    for (const auto& [start, run] : {std::pair<const char*, std::function<void()>>{
                                         "the game's lock", [] { LockDataFolder(); }},
                                     {"the game's start check", [] { CheckDataSet(); }}}) {
      SCOPED_TRACE(start);
      const std::string message = testing::FatalMessage(run);
      EXPECT_NE(message.find("torvale-newdata was stopped while it put a new data set in " +
                             dir.string()),
                std::string::npos)
          << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_NE(message.find("torvale-newdata " + dir.string() + " --force"), std::string::npos)
          << message;
      EXPECT_TRUE(Taken(dir) == left) << "the refusal changed the folder";
    }
    Write();
    ExpectOneSetWhole("a fresh set over it", true);
  }
}

}  // namespace
}  // namespace torvale

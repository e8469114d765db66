// The set's lock where the set is kept through links: two folders of links
// to one set, or a folder and a link to one of its files, are one set, and
// only one program at a time holds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "data/track_choice.h"
#include "shell/fatal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FatalMessage;
using testing::TempDataFolder;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Folders {
  fs::path first;   // where the first program holds the set
  fs::path second;  // where the second one is refused
  fs::path shared;  // the file the second one is told of
  bool secondIsLink;
};

// A folder of scratch holding a whole set, with a log beside it.
fs::path SetIn(const fs::path& dir) {
  fs::create_directories(dir);
  SetDataFolder(dir);
  testing::WriteTestDataSet(3);
  std::ofstream(dir / RACES_LOG) << "day,race\n";
  return dir;
}

// A folder whose files are links to those of `set`.
fs::path LinksTo(const fs::path& set, const fs::path& dir, const std::vector<std::string>& names) {
  fs::create_directories(dir);
  for (const std::string& name : names)
    fs::create_symlink(set / name, dir / name);
  return dir;
}

// The six files and the log.
std::vector<std::string> AllOf() {
  std::vector<std::string> names;
  for (const SetName& n : SET_NAMES) {
    const std::string name = n.name;
    if (n.held && name != TICKETS_LOG && name != TRACK_FILE) names.push_back(n.name);
  }
  return names;
}

// Two sets, but the second's file `name` is a link to the first's.
Folders OwnSetButALinkTo(const fs::path& scratch, const char* name) {
  const fs::path a = SetIn(scratch / "a");
  const fs::path b = SetIn(scratch / "b");
  if (!fs::exists(a / name)) std::ofstream(a / name) << "classic\n";
  fs::remove(b / name);
  fs::create_symlink(a / name, b / name);
  return Folders{a, b, a / name, true};
}

// For each way of keeping one set in two folders, a game in one and then a
// game, or torvale-newdata, in the other: the second is refused, told
// which file the two share, and may go on once the first has ended.
TEST(SetLock, TwoFoldersOfOneSetAreOneSet) {
  struct Case {
    const char* what;
    std::function<Folders(const fs::path& scratch)> make;
    // What the first program does before the second one starts.
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {"two folders of links to one set kept elsewhere",
       [](const fs::path& s) {
         const fs::path set = SetIn(s / "set");
         return Folders{LinksTo(set, s / "la", AllOf()), LinksTo(set, s / "lb", AllOf()),
                        set / SETTINGS_FILE, true};
       },
       [] {}},
      {"a folder of links beside the set it leads to, the set's folder first",
       [](const fs::path& s) {
         const fs::path set = SetIn(s / "set");
         return Folders{set, LinksTo(set, s / "lb", AllOf()), set / SETTINGS_FILE, true};
       },
       [] {}},
      {"a folder of links beside the set it leads to, the links first",
       [](const fs::path& s) {
         const fs::path set = SetIn(s / "set");
         return Folders{LinksTo(set, s / "la", AllOf()), set, set / SETTINGS_FILE, false};
       },
       [] {}},
      {"a set of its own but for a link to the other's player file",
       [](const fs::path& s) { return OwnSetButALinkTo(s, PLAYER_FILE); }, [] {}},
      // The rewrite puts a new file in the place of the one the lock held.
      {"a link to the other's settings, after the first game rewrote them",
       [](const fs::path& s) { return OwnSetButALinkTo(s, SETTINGS_FILE); },
       [] {
         WriteSettings(SettingsRecord{4, 'Y', 'N', 'Y'});
       }},
      {"a link to the other's track file, after the first game chose the track",
       [](const fs::path& s) { return OwnSetButALinkTo(s, TRACK_FILE); },
       [] { WriteTrackChoice(Track::Real); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder scratch;
    const Folders f = c.make(scratch.path());
    const std::string shared = fs::canonical(f.shared).string();
    const std::string via =
        f.secondIsLink ? " (" + (f.second / f.shared.filename()).string() + " leads to it)" : "";
    {
      SetDataFolder(f.first);
      const FolderLock first = LockDataFolder();
      c.meanwhile();

      SetDataFolder(f.second);
      const std::string game = FatalMessage([] { LockDataFolder(); });
      EXPECT_EQ(game, "another game is already playing the set that " + shared + " belongs to" +
                          via + ", from another folder; two at once would spoil the player file.");
      const std::string newData = FatalMessage([] { LockDataFolder(FolderWriter::NewData); });
      EXPECT_TRUE(Has(newData, "a game is playing the set that " + shared + " belongs to"))
          << newData;
      EXPECT_TRUE(Has(newData, "Nothing was written")) << newData;
      // Refused before anything of the set was touched: the second folder's
      // files are as they were.
      for (const std::string& name : AllOf())
        EXPECT_TRUE(fs::exists(f.second / name)) << name;
    }
    // Released with the first game: the second may start now.
    EXPECT_NO_THROW(LockDataFolder());
    SetDataFolder(scratch.path());
  }
}

// One program's own lock takes a file once, whatever names lead to it, and
// a folder's own lock still says what it said.
TEST(SetLock, NamesLeadingToOneFileInOneFolderAreNoSecondHolder) {
  TempDataFolder scratch;
  const fs::path set = SetIn(scratch.path() / "set");
  // tickets.csv a second name of the race log: a strange folder, but one
  // game.
  fs::create_hard_link(set / RACES_LOG, set / TICKETS_LOG);
  SetDataFolder(set);
  {
    const FolderLock game = LockDataFolder();
    EXPECT_TRUE(Has(FatalMessage([] { LockDataFolder(); }),
                    "another game is already playing in " + set.string()));
  }
  EXPECT_NO_THROW(LockDataFolder());
  SetDataFolder(scratch.path());
}

}  // namespace
}  // namespace torvale

// What the data folder may hold that the game did not put there: a second
// writer, links, pipes, read-only logs and files far larger than their
// records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "data/track_choice.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FatalMessage;
using testing::TempDataFolder;

const char* const SIX_FILES[] = {SETTINGS_FILE,     HORSE_PERMANENT_FILE, HORSE_RACE_FILE,
                                 HORSE_CAREER_FILE, JOCKEY_FILE,          PLAYER_FILE};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- One writer at a time ---------------------------------------------------

// What the second writer is told, for each writer that holds the folder.
TEST(FolderLock, EachWriterIsToldWhoHoldsTheFolder) {
  struct Case {
    FolderWriter holder;
    FolderWriter second;
    const char* says;
  };
  const Case cases[] = {
      {FolderWriter::Game, FolderWriter::Game, "another game is already playing in "},
      {FolderWriter::Game, FolderWriter::NewData, "a game is playing in "},
      {FolderWriter::NewData, FolderWriter::Game, "torvale-newdata is writing a new data set in "},
      {FolderWriter::NewData, FolderWriter::NewData,
       "another torvale-newdata is writing a data set in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TempDataFolder folder;
    testing::WriteTestDataSet();
    const FolderLock held = LockDataFolder(c.holder);
    // torvale-newdata holds the folder while its new files are there.
    if (c.holder == FolderWriter::NewData) {
      std::ofstream(folder.path() / NewDataTempName(HORSE_PERMANENT_FILE)) << "half a set";
    }
    const std::string message = FatalMessage([&] { LockDataFolder(c.second); });
    EXPECT_TRUE(Has(message, c.says + folder.path().string())) << message;
  }
}

// A replaced file cannot release the lock: it is on the folder itself.
TEST(FolderLock, HoldsWhateverBecomesOfTheFilesInTheFolder) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> replace;
  };
  const Case cases[] = {
      {"the player file renamed away and a new one put in its place",
       [](const fs::path& f) {
         fs::rename(f / PLAYER_FILE, f / "P1.OLD");
         fs::copy_file(f / "P1.OLD", f / PLAYER_FILE);
       }},
      {"the player file removed and made again",
       [](const fs::path& f) {
         const std::string bytes = testing::FileText(f / PLAYER_FILE);
         fs::remove(f / PLAYER_FILE);
         std::ofstream(f / PLAYER_FILE, std::ios::binary) << bytes;
       }},
      {"every file of the set replaced by a rename over it",
       [](const fs::path& f) {
         for (const char* name : SIX_FILES) {
           fs::copy_file(f / name, f / "copy");
           fs::rename(f / "copy", f / name);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder folder;
    testing::WriteTestDataSet();
    {
      const FolderLock game = LockDataFolder();
      c.replace(folder.path());
      EXPECT_THROW(LockDataFolder(), FatalError);
      EXPECT_THROW(LockDataFolder(FolderWriter::NewData), FatalError);
    }
    EXPECT_NO_THROW(LockDataFolder());
  }
}

// --- The settings rewrite and links ------------------------------------------

// A name planted where the rewrite makes its new file, and a file elsewhere
// that it may lead to: that file keeps its bytes and its mode, and the
// settings are rewritten all the same.
TEST(SettingsRewrite, NeverWritesThroughWhatIsPlantedUnderItsNewFile) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& planted, const fs::path& elsewhere)> plant;
  };
  const Case cases[] = {
      {"a link to a file elsewhere",
       [](const fs::path& p, const fs::path& e) { fs::create_symlink(e, p); }},
      {"a link to a file not there yet",
       [](const fs::path& p, const fs::path& e) { fs::create_symlink(e.string() + ".not", p); }},
      {"a hard link to a file elsewhere",
       [](const fs::path& p, const fs::path& e) { fs::create_hard_link(e, p); }},
      {"a pipe",
       [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder folder;
    testing::WriteTestDataSet(4);
    const fs::path elsewhere = folder.path() / "mine" / "letter.txt";
    fs::create_directory(elsewhere.parent_path());
    std::ofstream(elsewhere) << "a player's own file";
    ::chmod(elsewhere.c_str(), 0600);
    c.plant(folder.path() / "R1.DAT.new", elsewhere);

    WriteSettings(SettingsRecord{5, 'N', 'Y', 'Y'});

    EXPECT_EQ(testing::FileText(elsewhere), "a player's own file");
    EXPECT_EQ(testing::PermissionBits(elsewhere), 0600u);
    EXPECT_FALSE(fs::exists(elsewhere.string() + ".not"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / SETTINGS_FILE)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "R1.DAT.new")));
    EXPECT_EQ(ReadSettings(), (SettingsRecord{5, 'N', 'Y', 'Y'}));
  }
}

// A set kept elsewhere through links: the settings go where the link leads,
// and the link stays.
TEST(SettingsRewrite, ASettingsFileThatIsALinkStaysOneAndLeadsToTheNewSettings) {
  TempDataFolder folder;
  testing::WriteTestDataSet(4);
  const fs::path kept = folder.path() / "kept";
  fs::create_directories(kept / "deeper");
  fs::rename(folder.path() / SETTINGS_FILE, kept / "deeper" / "settings");
  ::chmod((kept / "deeper" / "settings").c_str(), 0640);
  // Through a link to the folder as well as a link to the file.
  fs::create_directory_symlink(kept / "deeper", kept / "through");
  fs::create_symlink(kept / "through" / "settings", folder.path() / SETTINGS_FILE);
  ASSERT_NO_THROW(CheckDataSet());

  WriteSettings(SettingsRecord{5, 'N', 'N', 'Y'});

  EXPECT_TRUE(fs::is_symlink(folder.path() / SETTINGS_FILE));
  EXPECT_EQ(fs::read_symlink(folder.path() / SETTINGS_FILE), kept / "through" / "settings");
  EXPECT_EQ(ReadSettings(), (SettingsRecord{5, 'N', 'N', 'Y'}));
  EXPECT_EQ(testing::PermissionBits(kept / "deeper" / "settings"), 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(kept / "deeper"), fs::directory_iterator()), 1)
      << "no temporary file left beside the settings";
}

TEST(SettingsRewrite, ALinkToNothingIsReplacedByTheNewSettings) {
  TempDataFolder folder;
  testing::WriteTestDataSet(4);
  fs::remove(folder.path() / SETTINGS_FILE);
  fs::create_symlink(folder.path() / "gone" / "R1.DAT", folder.path() / SETTINGS_FILE);
  WriteSettings(SettingsRecord{5, 'Y', 'Y', 'Y'});
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / SETTINGS_FILE)));
  EXPECT_FALSE(fs::exists(folder.path() / "gone"));
  EXPECT_EQ(ReadSettings().dayNumber, 5);
}

// --- The logs at the start, and the files the game rewrites -----------------

// A log the game could not append to is refused at the start, as a record
// file is, before anything is written: read-only (by its own mode or
// through a link), a FIFO, a folder. One that is not there yet, or a link
// to nothing, is made by the first race.
TEST(StartCheck, ALogTheGameCannotAppendToIsRefusedLikeARecordFile) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& log, const fs::path& elsewhere)> make;
    const char* says;  // nullptr: the start goes on
  };
  const auto put = [](const fs::path& p, mode_t mode) {
    std::ofstream(p, std::ios::binary) << "day,race\n";
    ::chmod(p.c_str(), mode);
  };
  const Case cases[] = {
      {"read-only", [&](const fs::path& l, const fs::path&) { put(l, 0444); },
       "it is read-only, and the game writes it"},
      {"a link to a read-only log",
       [&](const fs::path& l, const fs::path& e) {
         put(e, 0400);
         fs::create_symlink(e, l);
       },
       "it is read-only, and the game writes it"},
      {"a FIFO",
       [](const fs::path& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0644), 0); },
       "it is not a regular file"},
      {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); },
       "Is a directory"},
      {"writable", [&](const fs::path& l, const fs::path&) { put(l, 0600); }, nullptr},
      {"a link to a writable log",
       [&](const fs::path& l, const fs::path& e) {
         put(e, 0644);
         fs::create_symlink(e, l);
       },
       nullptr},
      {"a link to nothing", [](const fs::path& l, const fs::path& e) { fs::create_symlink(e, l); },
       nullptr},
      {"not there", [](const fs::path&, const fs::path&) {}, nullptr},
  };
  for (const char* name : {RACES_LOG, TICKETS_LOG}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.what);
      TempDataFolder folder;
      testing::WriteTestDataSet();
      const fs::path log = folder.path() / name;
      c.make(log, folder.path() / "kept.csv");
      if (c.says == nullptr) {
        EXPECT_NO_THROW(CheckLogs());
        continue;
      }
      const std::string message = FatalMessage([] { CheckLogs(); });
      EXPECT_TRUE(Has(message, "cannot write ")) << message;
      EXPECT_TRUE(Has(message, name)) << message;
      EXPECT_TRUE(Has(message, c.says)) << message;
    }
  }
}

// The settings and the track file are rewritten alike: in the mode the
// player left (0600 stays 0600), through a link to where it leads (the
// link stays), and a read-only one or a FIFO is refused, not replaced.
TEST(Rewrite, TheSettingsAndTheTrackFileKeepTheirModeAndTheirLinks) {
  struct Rewritten {
    const char* name;
    std::function<void()> write;
    std::function<bool()> written;  // read back through the game's own reads
  };
  const Rewritten files[] = {
      {SETTINGS_FILE,
       [] {
         WriteSettings(SettingsRecord{5, 'N', 'Y', 'Y'});
       },
       [] {
         return ReadSettings() == SettingsRecord{5, 'N', 'Y', 'Y'};
       }},
      {TRACK_FILE, [] { WriteTrackChoice(Track::Real); },
       [] { return ReadTrackChoice() == Track::Real; }},
  };
  struct Case {
    const char* what;
    bool link;            // the folder's name is a link to kept/deeper/<name>
    mode_t mode;          // of the file (where the link leads)
    bool fifo;            // a FIFO instead of the file
    const char* refused;  // nullptr: rewritten
  };
  const Case cases[] = {
      {"0600", false, 0600, false, nullptr},
      {"0640 through a link", true, 0640, false, nullptr},
      {"read-only", false, 0444, false, "it is read-only, and the game writes it"},
      {"read-only through a link", true, 0400, false, "it is read-only, and the game writes it"},
      {"a FIFO", false, 0644, true, "it is not a regular file"},
  };
  for (const Rewritten& f : files) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.name) + " " + c.what);
      TempDataFolder folder;
      testing::WriteTestDataSet(4);
      const fs::path named = folder.path() / f.name;
      if (!fs::exists(named)) std::ofstream(named) << "classic\n";
      const std::string before = testing::FileText(named);
      const fs::path kept = folder.path() / "kept" / "deeper";
      fs::create_directories(kept);
      const fs::path file = c.link ? kept / f.name : named;
      fs::remove(named);
      if (c.fifo) {
        ASSERT_EQ(::mkfifo(file.c_str(), c.mode), 0);
      } else {
        std::ofstream(file, std::ios::binary) << before;
        ::chmod(file.c_str(), c.mode);
      }
      if (c.link) fs::create_symlink(file, named);

      if (c.refused != nullptr) {
        const std::string message = FatalMessage(f.write);
        EXPECT_TRUE(Has(message, "cannot write " + file.string() + ": " + c.refused)) << message;
        if (!c.fifo) {
          EXPECT_EQ(testing::FileText(file), before);
        }
      } else {
        f.write();
        EXPECT_TRUE(f.written());
      }
      if (!c.fifo) {
        EXPECT_EQ(testing::PermissionBits(file), c.mode);
      }
      EXPECT_EQ(fs::is_symlink(named), c.link);
      for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().extension(), ".new") << "a temporary file left beside it";
    }
  }
}

// --- Record files larger than their records -------------------------------

// A sparse file of a gigabyte under a data file's name is refused from its
// size: by the start's check and by the whole-set read of the tools, even
// when it grew after the check.
TEST(OversizedDataFile, IsRefusedBeforeAnyOfItIsRead) {
  constexpr off_t GIGABYTE = off_t{1} << 30;
  for (const char* name : SIX_FILES) {
    SCOPED_TRACE(name);
    TempDataFolder folder;
    testing::WriteTestDataSet();
    const fs::path path = folder.path() / name;
    const auto whole = fs::file_size(path);
    {
      const int fd = ::open(path.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, GIGABYTE), 0);
      ::close(fd);
    }
    for (const auto& [what, run] :
         {std::pair<const char*, std::function<void()>>{"the check", [] { CheckDataSet(); }},
          {"the whole-set read", [] { ReadDataImages(); }}}) {
      SCOPED_TRACE(what);
      fileops::Disarm();
      const std::string message = FatalMessage(run);
      EXPECT_TRUE(Has(message, path.string() + " is too long")) << message;
      EXPECT_TRUE(Has(message, std::to_string(GIGABYTE) + " bytes")) << message;
      // Each file before it is read in a few calls, none of this one.
      if (fileops::HooksBuilt()) {
        EXPECT_LT(fileops::Calls(fileops::Op::Read), 8);
      }
    }
    // One byte more than its records is as much no data file.
    fs::resize_file(path, whole + 1);
    EXPECT_TRUE(Has(FatalMessage([] { CheckDataSet(); }), "is too long"));
  }
}

}  // namespace
}  // namespace torvale

// The folder's track file: what it reads as, how it is written, and what it
// never touches.
#include "data/track_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/data_files.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;
using testing::FatalMessage;
using testing::TempDataFolder;

// Binary mode keeps line ends as they are in the file. A file that cannot be opened yields an
// empty string, not an error.
std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the text
// can be read back at once. Any earlier content is replaced.
void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(TrackChoice, AFolderThatNeverChosePlaysClassicAndStaysWithoutTheFile) {
  TempDataFolder folder;
  EXPECT_EQ(ReadTrackChoice(), Track::Classic);
  // Choosing classic in a folder without the file must write nothing, since a missing file already
  // reads as classic.
  WriteTrackChoice(Track::Classic);
  EXPECT_FALSE(fs::exists(folder.path() / TRACK_FILE));
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(TrackChoice, TheChoiceIsRememberedAndChangedWithoutTouchingTheSettings) {
  TempDataFolder folder;
  testing::WriteTestDataSet(4, 3);
  const std::string settings = Contents(folder.path() / SETTINGS_FILE);
  // This must hold before going on: if the settings could not be read, the comparison at the end
  // would match one empty string with another.
  ASSERT_EQ(settings.size(), 5u);
  WriteTrackChoice(Track::Real);
  EXPECT_EQ(Contents(folder.path() / TRACK_FILE), "real\n");
  EXPECT_EQ(ReadTrackChoice(), Track::Real);
  WriteTrackChoice(Track::Classic);  // a folder that chose once keeps a file
  EXPECT_EQ(Contents(folder.path() / TRACK_FILE), "classic\n");
  EXPECT_EQ(ReadTrackChoice(), Track::Classic);
  EXPECT_EQ(Contents(folder.path() / SETTINGS_FILE), settings) << "R1.DAT keeps its five bytes";
  // The new text goes through a temporary name beside the file, which must be gone after a
  // successful write.
  EXPECT_FALSE(fs::exists(folder.path() / (std::string(TRACK_FILE) + ".new")));
}

TEST(TrackChoice, ReadsTheWordWhateverBlanksSurroundItAndRefusesAnyOther) {
  TempDataFolder folder;
  struct Case {
    std::string text;
    bool usable;
    Track track;
  };
  // The word is case-sensitive and must stand alone. An empty file is refused, although a missing
  // one means classic. The track of a refused case is not looked at.
  for (const Case& c :
       {Case{"real", true, Track::Real}, Case{"  real\r\n", true, Track::Real},
        Case{"classic\n\n", true, Track::Classic}, Case{"", false, Track::Classic},
        Case{"Real\n", false, Track::Classic}, Case{"real real\n", false, Track::Classic},
        Case{std::string(40, 'r'), false, Track::Classic}}) {
    SCOPED_TRACE("\"" + c.text + "\"");
    Put(folder.path() / TRACK_FILE, c.text);
    if (c.usable) {
      EXPECT_EQ(ReadTrackChoice(), c.track);
    } else {
      // The message has to name both the file at fault and the option by which the player can
      // choose a track.
      const std::string message = FatalMessage([] { ReadTrackChoice(); });
      EXPECT_NE(message.find(TRACK_FILE), std::string::npos) << message;
      EXPECT_NE(message.find("--track"), std::string::npos) << message;
    }
  }
}

// A link planted at its temporary name is replaced itself; what it points
// at is never written. (A link at the file's own name is a set kept
// elsewhere through links, and is followed: see the rewrite tests.)
TEST(TrackChoice, APlantedLinkIsReplacedNeverFollowed) {
  TempDataFolder folder;
  const fs::path victim = folder.path() / "victim";
  for (const std::string& name : {std::string(TRACK_FILE) + ".new"}) {
    SCOPED_TRACE(name);
    Put(victim, "keep me");
    fs::remove(folder.path() / TRACK_FILE);
    fs::create_symlink(victim, folder.path() / name);
    WriteTrackChoice(Track::Real);
    EXPECT_EQ(Contents(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder.path() / TRACK_FILE));
    EXPECT_EQ(Contents(folder.path() / TRACK_FILE), "real\n");
    EXPECT_FALSE(
        fs::exists(fs::symlink_status(folder.path() / (std::string(TRACK_FILE) + ".new"))));
  }
}

TEST(TrackChoice, AFolderThatTakesNoFileIsAFatalErrorNamingIt) {
  // Permission bits do not stop root, so the write would succeed and there would be no error to
  // check.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  TempDataFolder folder;
  // Without write permission names can still be looked up, but no entry can be created, so the
  // failure comes at the temporary file.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string message = FatalMessage([] { WriteTrackChoice(Track::Real); });
  // Write permission is given back before the folder object goes out of scope, so its removal does
  // not meet a locked folder.
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_NE(message.find(std::string(TRACK_FILE) + ".new"), std::string::npos) << message;
  EXPECT_NE(message.find("create"), std::string::npos) << message;
}

// What is no file of text under the file's name is refused at once, naming
// it: a FIFO no program writes is not waited on at the start.
TEST(TrackChoice, AFifoADeviceOrAFolderIsRefusedAtOnceNamingIt) {
  TempDataFolder folder;
  const fs::path path = folder.path() / TRACK_FILE;
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
    const char* says;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "it is a FIFO (a named pipe), not a regular file"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "it is a device, not a regular file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); },
       "it is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    c.make(path);
    EXPECT_EQ(FatalMessage([] { ReadTrackChoice(); }),
              "cannot read " + path.string() + ": " + c.says);
  }
}

}  // namespace
}  // namespace torvale

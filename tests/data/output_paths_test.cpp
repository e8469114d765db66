// A path the player gives for a program's own output never leads to a file
// of a set, whatever way it takes there, and replaces nothing unasked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/data_files.h"
#include "support/test_support.h"

namespace torvale {
namespace {

namespace fs = std::filesystem;

class OutputPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTestDataSet();
    set_ = folder_.path();
    std::ofstream(set_ / RACES_LOG) << "day,race\r\n";
    // A second set kept elsewhere through links, and a folder of nobody's.
    other_ = set_ / "other";
    links_ = set_ / "links";
    free_ = set_ / "free";
    for (const fs::path& f : {other_, links_, free_})
      fs::create_directory(f);
    for (const SetName& file : SET_NAMES) {
      if (file.marksASet) fs::copy_file(set_ / file.name, other_ / file.name);
      fs::create_symlink(other_ / file.name, links_ / file.name);
    }
  }
  testing::TempDataFolder folder_;
  fs::path set_, other_, links_, free_;
};

TEST_F(OutputPathTest, APathThatLeadsToAFileOfASetIsRefusedNamingWhatItIs) {
  fs::create_symlink(set_ / PLAYER_FILE, free_ / "link.rec");
  fs::create_symlink(other_ / HORSE_CAREER_FILE, free_ / "far.rec");
  fs::create_symlink(set_ / "no-such.rec", free_ / "dangling.rec");
  fs::create_hard_link(set_ / PLAYER_FILE, free_ / "hard.rec");
  fs::create_hard_link(other_ / JOCKEY_FILE, free_ / "hard-other.rec");
  fs::create_symlink(set_, free_ / "via");
  struct Case {
    fs::path path;
    std::string says;  // empty: the path is free
  };
  const Case cases[] = {
      {set_ / PLAYER_FILE, "it is " + (set_ / PLAYER_FILE).string() + ", the player file"},
      {set_ / "p1.dat", "the player file of the data set in " + set_.string()},
      {set_ / "Hpd.DAT", "the horses' permanent file"},
      {set_ / RACES_LOG, "the race log"},
      {set_ / "tickets.csv", "the ticket log"},  // not there yet: still the set's name
      {set_ / "TRACK.TXT", "the track choice"},
      {set_ / "printer.txt", "the printer file"},
      {set_ / "UPDATE.JNL", "the update journal"},
      {set_ / "update.jnl.foreign-set-2", "the update journal"},
      {set_ / "R1.DAT.new", "the settings file"},
      {set_ / NewDataTempName("HRD.Dat"), "the horses' race file"},
      {free_ / "link.rec", "it is " + (set_ / PLAYER_FILE).string() + ", the player file"},
      {free_ / "far.rec", "the horses' career file of the data set in " + other_.string()},
      {free_ / "hard.rec", "it is the same file as " + (set_ / PLAYER_FILE).string()},
      {free_ / "via" / "J1.DAT", "the jockey file of the data set in " + set_.string()},
      {links_ / "HCD.Dat", "the horses' career file"},
      {links_ / "races.csv", "the race log"},
      {set_, "it is a folder"},
      {free_ / "nowhere" / "day.rec", "its folder"},
      {set_ / "day.rec", ""},
      {free_ / "P1.DAT", ""},  // a folder without a set: only a name
      {free_ / "dangling.rec", "something is there already"},
      // A hard link into a set elsewhere than the current data folder is
      // known only by name: this one goes unseen.
      {free_ / "hard-other.rec", "something is there already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const std::string refused = RefusedOutputPath(c.path, "the recording", false);
    if (c.says.empty()) {
      EXPECT_EQ(refused, "");
      continue;
    }
    EXPECT_EQ(refused.rfind("cannot write the recording at " + c.path.string() + ": ", 0), 0u)
        << refused;
    EXPECT_NE(refused.find(c.says), std::string::npos) << refused;
    EXPECT_TRUE(refused.ends_with("Nothing was written.")) << refused;
    // Asked to replace, a file of a set is refused all the same.
    if (c.says != "something is there already") {
      EXPECT_EQ(RefusedOutputPath(c.path, "the recording", true), refused);
    }
  }
}

TEST_F(OutputPathTest, SomethingElseAlreadyThereIsReplacedOnlyWhenAskedAndOnlyWhenAFile) {
  std::ofstream(free_ / "old.rec") << "mine\n";
  fs::create_symlink(free_ / "old.rec", free_ / "link.rec");
  ASSERT_EQ(::mkfifo((free_ / "pipe.rec").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string unasked, asked;  // empty: free
  };
  const Case cases[] = {
      {"old.rec", "replaced only with --force", ""},
      {"link.rec", "replaced only with --force", ""},
      {"pipe.rec", "it is a FIFO (a named pipe), not a file",
       "it is a FIFO (a named pipe), not a file"},
      {"new.rec", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool replace : {false, true}) {
      const std::string refused = RefusedOutputPath(free_ / c.name, "the chart", replace);
      const std::string& says = replace ? c.asked : c.unasked;
      if (says.empty()) {
        EXPECT_EQ(refused, "");
      } else {
        EXPECT_NE(refused.find(says), std::string::npos) << refused;
      }
    }
  }
  EXPECT_EQ(testing::FileText(free_ / "old.rec"), "mine\n");
}

}  // namespace
}  // namespace torvale

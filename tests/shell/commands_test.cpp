// Naming the game's programs so that what a message says can be typed.
#include "shell/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace torvale {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own with small executable scripts in it, so that the lookups run
// against real files and permission bits. The process id in the name keeps test programs running
// at the same time apart.
class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    root = fs::temp_directory_path() / ("torvale-commands-" + std::to_string(::getpid()));
    // A run that was cut short may have left a folder under the same process id.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~CommandsTest() override { fs::remove_all(root); }

  fs::path Program(const std::string& relative, bool executable = true) {
    const fs::path p = root / relative;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is written and closed before its mode is set.
    std::ofstream(p) << "#!/bin/sh\n";
    ::chmod(p.c_str(), executable ? 0755 : 0644);
    return p;
  }
  // Only builds the text for a PATH entry; it creates nothing.
  std::string Dir(const std::string& relative) const { return (root / relative).string(); }

  fs::path root;
};

// The bare name is right only if the PATH leads to the very copy that belongs to the running
// program. With other/ ahead of build/tools, typing the name would start the wrong copy, so the
// full path is expected. If no runnable companion is found, the bare name is all that can be
// given.
TEST_F(CommandsTest, ABareNameWhenThePathFindsThatVeryProgramElseTheFullPath) {
  struct Case {
    const char* what;
    const char* self;          // the running program, under root
    const char* name;          // the program to name
    std::string pathVariable;  // PATH
    std::string expected;      // "" for the full path of `sibling`
    const char* sibling;       // under root
  };
  Program("bin/torvale");
  Program("bin/torvale-newdata");
  Program("build/torvale");
  Program("build/tools/torvale-newdata");
  Program("other/torvale-newdata");
  Program("lonely/torvale");
  Program("broken/torvale");
  Program("broken/torvale-newdata", false);
  const Case cases[] = {
      {"installed, on the PATH", "bin/torvale", "torvale-newdata", "/usr/bin:" + Dir("bin"),
       "torvale-newdata", ""},
      {"installed, not on the PATH", "bin/torvale", "torvale-newdata", "/usr/bin", "",
       "bin/torvale-newdata"},
      {"the build tree: the game finds the tool in tools/", "build/torvale", "torvale-newdata",
       "/usr/bin", "", "build/tools/torvale-newdata"},
      {"the build tree: the tool finds the game one folder up", "build/tools/torvale-newdata",
       "torvale", "/usr/bin", "", "build/torvale"},
      {"the PATH finds another copy first", "build/torvale", "torvale-newdata",
       Dir("other") + ":" + Dir("build/tools"), "", "build/tools/torvale-newdata"},
      {"the PATH finds ours after a folder without it", "bin/torvale-newdata", "torvale",
       Dir("build/tools") + ":" + Dir("bin"), "torvale", ""},
      {"nothing came with the program", "lonely/torvale", "torvale-newdata", "/usr/bin",
       "torvale-newdata", ""},
      {"a file that cannot run is no program", "broken/torvale", "torvale-newdata", "/usr/bin",
       "torvale-newdata", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty `expected` stands for the sibling's path, normalised so that it compares as plain
    // text.
    const std::string expected =
        c.expected.empty() ? (root / c.sibling).lexically_normal().string() : c.expected;
    EXPECT_EQ(CommandFor(c.name, root / c.self, c.pathVariable), expected);
  }
  // With the running program unknown there is no folder to search from.
  EXPECT_EQ(CommandFor("torvale-newdata", fs::path(), "/usr/bin"), "torvale-newdata");
}

// The space in "my games" would break the path into two words.
TEST_F(CommandsTest, AFullPathThatTheShellWouldSplitIsQuoted) {
  Program("my games/bin/torvale");
  Program("my games/bin/torvale-newdata");
  EXPECT_EQ(CommandFor("torvale-newdata", root / "my games/bin/torvale", "/usr/bin"),
            "'" + Dir("my games/bin/torvale-newdata") + "'");
}

// A name with a slash is taken as a path, a bare one is looked up in the PATH, and an empty path
// means not found.
TEST_F(CommandsTest, TheRunningProgramFromItsPathOrFromThePath) {
  const fs::path game = Program("bin/torvale");
  EXPECT_EQ(RunningProgram(game.string(), "/usr/bin"), game);
  EXPECT_EQ(RunningProgram("torvale", "/usr/bin:" + Dir("bin")), game);
  EXPECT_EQ(RunningProgram("torvale", "/usr/bin"), fs::path());
  EXPECT_EQ(RunningProgram("", "/usr/bin"), fs::path());

  // A relative path counts from the folder the program was started in.
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back below for the tests that
  // follow.
  fs::current_path(root);
  EXPECT_EQ(RunningProgram("bin/../bin/torvale", "/usr/bin"), game);
  EXPECT_EQ(RunningProgram("./bin/torvale", "/usr/bin"), game);
  fs::current_path(before);
}

}  // namespace
}  // namespace torvale

// torvale's --record and --replay on the command line: misused, they are
// usage errors; a recording that cannot be played is refused before the
// folder or the terminal is looked at.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/day_recording.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

TEST(ReplayOptions, MisuseIsAUsageErrorAndABadRecordingIsRefusedNamingIt) {
  testing::TempDataFolder scratch;
  const std::string good = "torvale-recording 1 torvale " + std::string(GameVersion()) +
                           "\nseed 5\ntrack folder\nfast no\n1 0 key A\n";
  const auto at = [&](const char* name) { return (scratch.path() / name).string(); };
  { std::ofstream(at("good.rec")) << good; }
  { std::ofstream(at("cut.rec")) << good.substr(0, good.size() - 2); }
  { std::ofstream(at("old.rec")) << "torvale-recording 1 torvale 0.0.1\nseed 5\n"; }
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  };
  // Exit code 2 goes with a command line that contradicts itself, 1 with a proper one whose
  // recording will not do. old.rec also stops after its seed line, yet the version is the
  // complaint that must come out.
  const Case cases[] = {
      {{"--help"}, 0, "--replay-fast FILE"},
      {{"--replay"}, 2, "--record and --replay each need a file"},
      {{"--record="}, 2, "--record and --replay each need a file"},
      {{"--record", at("a.rec"), "--replay", at("good.rec")},
       2,
       "one --record or --replay at a time"},
      {{"--replay", at("good.rec"), "--seed", "3"}, 2, "it takes none of its own"},
      {{"--replay-fast=" + at("good.rec"), "--fast"}, 2, "it takes none of its own"},
      {{"--track", "real", "--replay", at("good.rec")}, 2, "it takes none of its own"},
      {{"--replay", at("missing.rec")},
       1,
       "torvale: cannot open the recording " + at("missing.rec")},
      {{"--replay", at("cut.rec")},
       1,
       "the recording " + at("cut.rec") + " is damaged: line 5 is cut off"},
      {{"--replay-fast", at("old.rec")},
       1,
       "the recording " + at("old.rec") + " was made by torvale \"0.0.1\", and this is torvale " +
           std::string(GameVersion())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const testing::ToolRun run = testing::RunTool("../torvale", c.args, scratch.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Both streams are searched, since the help text and the refusals need not go to the same one.
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
  }
  // The run with --record and --replay together named a.rec. It must be refused before that file
  // is opened for writing, or an empty one would be left here.
  EXPECT_FALSE(std::filesystem::exists(at("a.rec")));
}

}  // namespace
}  // namespace torvale

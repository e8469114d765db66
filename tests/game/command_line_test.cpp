// The game's command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game_cycle.h"

namespace torvale {
namespace {

// The last four fields are the expected result. What was read before a wrong word is kept: "--fast
// day --help" gives fast and the wrong word "day", but no help.
struct LineCase {
  std::vector<const char*> words;  // after the program's name
  std::optional<Track> track;
  bool fast;
  bool help;
  std::string wrong;
};

// Help ends the reading too, so "--bogus" after "-h" is not reported. A missing or unknown track
// is reported under the option's name, not its value.
TEST(ReadCommandLine, TakesTheTrackAndFastAndStopsAtTheFirstOtherWord) {
  const LineCase cases[] = {
      {{}, std::nullopt, false, false, ""},
      {{"--fast"}, std::nullopt, true, false, ""},
      {{"--track", "real", "--fast"}, Track::Real, true, false, ""},
      {{"--fast", "--track=classic"}, Track::Classic, true, false, ""},
      {{"--help"}, std::nullopt, false, true, ""},
      {{"--fast", "-h", "--bogus"}, std::nullopt, true, true, ""},
      {{"--fats"}, std::nullopt, false, false, "--fats"},
      {{"-fast"}, std::nullopt, false, false, "-fast"},
      {{"--fast", "day", "--help"}, std::nullopt, true, false, "day"},
      {{"--track", "muddy"}, std::nullopt, false, false, "--track"},
      {{"--track"}, std::nullopt, false, false, "--track"},
  };
  for (const LineCase& c : cases) {
    // The program's name takes the first place and counts in argc. No null pointer follows the
    // last word here, so a trailing "--track" must be recognised by the count.
    std::vector<const char*> argv = {"torvale"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const CommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string shown;
    for (const char* w : c.words)
      shown += std::string(" ") + w;
    EXPECT_EQ(line.track, c.track) << shown;
    EXPECT_EQ(line.fast, c.fast) << shown;
    EXPECT_EQ(line.help, c.help) << shown;
    EXPECT_EQ(line.wrong, c.wrong) << shown;
  }
}

}  // namespace
}  // namespace torvale

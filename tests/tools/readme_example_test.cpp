// The README's example of reading the race log in Python, run on the logs
// of a day played: it runs, and what it says agrees with the player file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "platform/virtual_console.h"
#include "settlement/race_log.h"
#include "shell/console.h"
#include "support/test_support.h"

namespace torvale {
namespace {

// The code block that follows the example's mark in the README.
std::string ReadmeExample() {
  const char* source = std::getenv("TORVALE_SOURCE_DIR");
  if (source == nullptr) return "";
  const std::string readme = testing::FileText(std::string(source) + "/README.md");
  const auto mark = readme.find("<!-- race-log-example -->");
  if (mark == std::string::npos) return "";
  const auto begin = readme.find("```python\n", mark);
  const auto end = readme.find("```\n", begin + 10);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return readme.substr(begin + 10, end - begin - 10);
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    out.append(buffer.data(), n);
  EXPECT_EQ(::pclose(pipe), 0) << command << ":\n" << out;
  return out;
}

TEST(ReadmeExample, ReadsTheLogsOfADayAndAgreesWithThePlayerFile) {
  if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "no python3 here";
  const std::string example = ReadmeExample();
  ASSERT_NE(example, "") << "no Python example after the mark in README.md";

  // A day of one player, "PYT", with a $2 win bet on horse 1 a race.
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(3, 19);
  {
    VirtualConsole screen;
    testing::ScopedScreen installed(screen);
    screen.Keys(" 2nX").Line("1").Line("PYT").Keys(" X");
    for (int race = 1; race <= RACES_PER_DAY; ++race)
      screen.Keys("XWW").Line("1").Line("2").Keys("Y*XX*");
    GameState gs;
    ASSERT_EQ(RunGame(gs), 0);
  }
  std::ofstream(folder.path() / "example.py") << example;
  const std::string out = Output("cd '" + folder.path().string() + "' && python3 example.py 2>&1");

  // The average win payoff of the nine winners, from the log itself.
  const auto lines = racelog::ParseCsv(testing::FileText(folder.path() / RACES_LOG));
  ASSERT_EQ(lines.size(), 1u + RACES_PER_DAY * FIELD_SIZE);
  double paid = 0;
  for (std::size_t i = 1; i < lines.size(); i += FIELD_SIZE)
    paid += std::stod(lines[i][lines[0].size() - 5]);  // the winner's win_payoff
  char first[128];
  std::snprintf(first, sizeof first,
                "9 races; a $2 win ticket on the winner paid $%.2f on average\n",
                paid / RACES_PER_DAY);
  // What the tickets won less what they cost is the season's earnings in
  // the player file: the floor's loans count on both sides.
  PlayerRecord player;
  for (int n = FIRST_DATABASE_RECORD; n <= LAST_DATABASE_RECORD; ++n) {
    player = ReadPlayer(n);
    if (player.initials == "PYT") break;
  }
  ASSERT_EQ(player.initials, "PYT");
  char second[64];
  std::snprintf(second, sizeof second, "PYT: %+.2f on his tickets\n",
                player.bankroll - player.borrowed);
  EXPECT_EQ(out, std::string(first) + second);
}

}  // namespace
}  // namespace torvale

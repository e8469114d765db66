// torvale-players: the season table of a data set's player database.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "command_line.h"
#include "data/data_files.h"
#include "season_table.h"
#include "shell/fatal.h"

namespace {

constexpr const char* TOOL = "torvale-players";

constexpr const char* USAGE =
    "usage: torvale-players DIR\n"
    "Prints the season table of the player database in DIR: each player's\n"
    "initials, bankroll, money borrowed above the stake, season earnings, days\n"
    "and races played, best race, best day and best season, the best earner\n"
    "first. Only reads the player file.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace torvale;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (arg.starts_with("-")) {
      return tools::UsageError(TOOL, USAGE, "unknown option " + std::string(arg));
    }
    if (!folder.empty()) {
      return tools::UsageError(TOOL, USAGE,
                               "one folder only (" + folder + " and " + std::string(arg) + ")");
    }
    folder = std::string(arg);
  }
  if (folder.empty()) return tools::UsageError(TOOL, USAGE, "which data set? DIR is missing");
  return tools::RunGuarded(TOOL, [&] {
    SetDataFolder(folder);
    std::fputs(tools::FormatSeasonTable(tools::ReadSeasonTable()).c_str(), stdout);
    return std::ferror(stdout) ? 1 : 0;
  });
}

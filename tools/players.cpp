// torvale-players: the season table of a data set's player database, and
// each player's season as a chart from the race log.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"
#include "data/data_files.h"
#include "season_chart.h"
#include "season_table.h"
#include "set_start.h"
#include "shell/fatal.h"
#include "shell/output_file.h"

namespace {

constexpr const char* TOOL = "torvale-players";

constexpr const char* USAGE =
    "usage: torvale-players [DIR] [--history] [--svg FILE [--force]]\n"
    "Prints the season table of the player database in DIR (by default the\n"
    "data folder, $XDG_DATA_HOME/torvale or ~/.local/share/torvale): each player's\n"
    "initials, bankroll, money borrowed above the stake, season earnings, days\n"
    "and races played, best race, best day and best season, the best earner\n"
    "first. Reads the set as the next game would find it: a race the game\n"
    "left pending is finished first, as the game's start finishes it.\n"
    "  --history   instead, each player's bankroll race by race over the\n"
    "              season, drawn from the race log (tickets.csv in DIR)\n"
    "  --svg FILE  writes the same chart as an SVG file (never over a file of\n"
    "              a data set)\n"
    "  --force     lets --svg replace a file already at FILE\n";

// A player a colour where the output is a terminal that has them.
bool TerminalHasColours() {
  // Only stdout is tested, since the chart text goes there: piped or redirected output gets no
  // colours, even when stderr is still a terminal.
  if (::isatty(STDOUT_FILENO) != 1) return false;
  // NO_COLOR counts only when it holds something; set to an empty string it leaves colours on.
  if (std::getenv("NO_COLOR") != nullptr && *std::getenv("NO_COLOR") != '\0') return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

// The arguments are read to the end before the data folder is touched, so a usage error leaves the
// set alone. The work itself runs inside RunGuarded, and what the lambda returns there becomes the
// exit status.
int main(int argc, char** argv) {
  using namespace torvale;
  std::string folder;
  bool history = false;
  bool force = false;
  std::string svg;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Acts at once: a bad argument before --help is still reported, one after it is never looked
    // at.
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (arg == "--history") {
      history = true;
      continue;
    }
    if (arg == "--force") {
      force = true;
      continue;
    }
    // Has to come before the test for a leading dash, which would turn --svg away as unknown.
    if (auto value = tools::OptionValue("--svg", i, argc, argv)) {
      // An empty svg means "no file asked for" from here on, so an empty value cannot be let
      // through.
      if (value->empty()) return tools::UsageError(TOOL, USAGE, "--svg needs a file name");
      svg = *value;
      continue;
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
  std::string why;
  folder = tools::FolderOrDefault(folder, why);
  if (folder.empty()) return tools::UsageError(TOOL, USAGE, why);
  // Checked after the loop so that --force may stand before or after --svg.
  if (force && svg.empty())
    return tools::UsageError(TOOL, USAGE, "--force replaces a file at the path of --svg FILE");
  return tools::RunGuarded(TOOL, [&] {
    SetDataFolder(folder);
    // The chart never goes over a file of a set, nor over anything else
    // unless the player said so: refused before anything is read.
    if (!svg.empty()) {
      const std::string refused = RefusedOutputPath(svg, "the chart", force);
      if (!refused.empty()) throw FatalError(refused);
    }
    // What is read is the set as the next game would find it.
    const std::optional<FolderLock> lock = tools::ReadyTheSet(TOOL);
    // The table is printed only when neither chart is asked for; --svg alone writes its file and
    // prints no table.
    if (!history && svg.empty()) {
      std::fputs(tools::FormatSeasonTable(tools::ReadSeasonTable()).c_str(), stdout);
      return std::ferror(stdout) ? 1 : 0;
    }
    const tools::SeasonHistory season = tools::ReadSeasonHistory();
    // An empty log is no failure: the status stays 0, and with --svg no file is written, so one
    // already at that path stays as it is.
    if (season.races.empty()) {
      std::fputs("No race with players has been logged here yet (tickets.csv).\n", stdout);
      return std::ferror(stdout) ? 1 : 0;
    }
    // With both options the text and the file are drawn from the same season, read once.
    if (history) std::fputs(tools::SeasonChartText(season, TerminalHasColours()).c_str(), stdout);
    if (!svg.empty()) {
      OutputFile out(svg, "the chart");
      out.Write(tools::SeasonChartSvg(season));
      // Comes last, so that an exception while the chart is drawn or written skips it.
      out.PutInPlace();
    }
    return std::ferror(stdout) ? 1 : 0;
  });
}

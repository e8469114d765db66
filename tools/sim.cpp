// torvale-sim: runs headless races on a data set and tells how its racing
// compares with real racing. The set is read into memory once; nothing is
// ever written to it.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "command_line.h"
#include "data/data_files.h"
#include "headless_day.h"
#include "race_sample.h"
#include "shell/fatal.h"

namespace {

constexpr const char* TOOL = "torvale-sim";

constexpr const char* USAGE =
    "usage: torvale-sim DIR [--races N] [--seed S] [--csv]\n"
    "Runs N headless races (default 10000) on the data set in DIR, as the game\n"
    "would run them on the day in its settings, and prints how they went: the\n"
    "win rate of each betting choice beside real racing, the winning times by\n"
    "class, the payoffs, the photo finishes and inquiries, and the track's take.\n"
    "Every race draws its card from the set as it stands; no race is recorded\n"
    "and no file in DIR is written.\n"
    "\n"
    "  --races N  how many races (1..10000000).\n"
    "  --seed S   the seed of the races (a whole number); the same seed on the\n"
    "             same set gives the same races. Default 1.\n"
    "  --csv      print one line per race, comma separated, instead of the report.\n"
    "  --help     show this text.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace torvale;
  std::string folder;
  long races = 10000;
  std::uint64_t seed = 1;
  bool csv = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (auto v = tools::OptionValue("--races", i, argc, argv)) {
      const auto n = tools::ParseWhole(*v, 1, 10000000);
      if (!n)
        return tools::UsageError(TOOL, USAGE,
                                 "--races needs a number of races 1..10000000, not \"" + *v + "\"");
      races = static_cast<long>(*n);
    } else if (auto s = tools::OptionValue("--seed", i, argc, argv)) {
      const auto n = tools::ParseWhole(*s);
      if (!n)
        return tools::UsageError(TOOL, USAGE, "--seed needs a whole number, not \"" + *s + "\"");
      seed = *n;
    } else if (arg == "--csv") {
      csv = true;
    } else if (arg.starts_with("-")) {
      return tools::UsageError(TOOL, USAGE, "unknown option " + arg);
    } else if (!folder.empty()) {
      return tools::UsageError(TOOL, USAGE, "one folder only (" + folder + " and " + arg + ")");
    } else {
      folder = arg;
    }
  }
  if (folder.empty()) return tools::UsageError(TOOL, USAGE, "which data set? DIR is missing");

  return tools::RunGuarded(TOOL, [&] {
    SetDataFolder(folder);
    CheckDataSet();
    DataImages images = ReadDataImages();
    UseDataImages(&images);

    world::SimTotals totals;
    tools::ProgressBar bar("racing", races);
    const std::int16_t day = ReadSettings().dayNumber;
    if (csv) std::fputs(world::CsvHeading().c_str(), stdout);
    world::RunRacesOnSet(races, seed, [&](const GameState& gs, const RaceRecord& race) {
      const world::RaceSample sample = world::SampleRace(gs, race);
      totals.Add(sample);
      if (csv) {
        std::fputs(world::CsvLine(static_cast<int>(totals.races()), sample).c_str(), stdout);
      }
      bar.Advance(totals.races());
    });
    bar.Finish();
    if (!csv) {
      const std::string set =
          folder + " (day " + std::to_string(day) + ", seed " + std::to_string(seed) + ")";
      std::fputs(world::Report(totals, set).c_str(), stdout);
      std::fputs(world::BestRecordLine().c_str(), stdout);
    }
    return std::ferror(stdout) ? 1 : 0;
  });
}

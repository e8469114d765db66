// torvale-sim: runs headless races on a data set and tells how its racing
// compares with real racing. The set is read into memory once, as the next
// game would find it; the races write nothing to it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "data/data_files.h"
#include "data/track_choice.h"
#include "race_blocks.h"
#include "race_sample.h"
#include "set_start.h"
#include "shell/fatal.h"

namespace {

// Arguments are parsed and checked before the set is opened, so a wrong option ends the run with
// nothing raced. The set is then copied into memory under its lock, and day and track are settled
// before the first race. Race spreads the work over threads: one callback samples each race into
// its thread's totals, the other hands on finished blocks, and the totals are merged once the run
// is over. The output is CSV rows, one report, or two runs side by side.
constexpr const char* TOOL = "torvale-sim";

constexpr const char* USAGE =
    "usage: torvale-sim [DIR] [--races N] [--seed S] [--threads T]\n"
    "                         [--track classic|real | --compare] [--csv]\n"
    "Runs N headless races (default 10000) on the data set in DIR (by default\n"
    "the data folder, $XDG_DATA_HOME/torvale or ~/.local/share/torvale), as the game\n"
    "would run them on the day in its settings, and prints how they went: the\n"
    "win rate of each betting choice beside real racing, the board by odds band,\n"
    "the winning times by class, the payoffs, the margins, the wins by post, the\n"
    "photo finishes and inquiries, and the track's take; then the board in real\n"
    "racing's bands with flat win, place and show bets, and those bets on the\n"
    "favourite.\n"
    "Every race draws its card from the set as it stands; no race is recorded\n"
    "and no file in DIR is written (but a race a stopped game left pending,\n"
    "finished first as the game's start finishes it).\n"
    "\n"
    "  --races N    how many races (1..10000000).\n"
    "  --seed S     the seed of the races (a whole number); the same seed on the\n"
    "               same set gives the same races. Default 1.\n"
    "  --threads T  race on T threads (1..256); the races and the figures are the\n"
    "               same whatever T. Default: one for each core.\n"
    "  --track T    race under the rules of track T, classic or real (see\n"
    "               torvale --help). Default: the track DIR plays.\n"
    "  --compare    race N races under each track's rules and print the figures\n"
    "               of the two side by side.\n"
    "  --csv        print one line per race, comma separated, instead of the report\n"
    "               (on the real track with a photo column for each place).\n"
    "  --help       show this text.\n";

// The races of one run, counted on every thread; with `csv` their lines are
// printed as they are handed on, in the order of the races.
torvale::world::SimTotals Race(long races, std::uint64_t seed, int threads, torvale::Track track,
                               bool csv) {
  using namespace torvale;
  // Each thread adds to the element picked by at.thread, so the race callback shares no total and
  // takes no lock. The merge below reads totals[0], so threads must be at least 1.
  std::vector<world::SimTotals> totals(static_cast<std::size_t>(threads));
  // Rows are gathered by slot, not by thread, because a slot's text is what gets printed as one
  // piece when its block is handed on.
  std::vector<std::string> lines(static_cast<std::size_t>(world::BlockSlots(threads)));
  tools::ProgressBar bar("racing (" + std::string(TrackName(track)) + ")", races);
  long handedOn = 0;
  world::RunRacesInBlocks(
      races, seed, threads, track,
      [&](const world::RacePlace& at, const GameState& gs, const RaceRecord& race) {
        const world::RaceSample sample = world::SampleRace(gs, race);
        totals[static_cast<std::size_t>(at.thread)].Add(sample);
        if (csv)
          lines[static_cast<std::size_t>(at.slot)] +=
              world::CsvLine(static_cast<int>(at.race + 1), sample, track);
      },
      [&](int slot) {
        // A slot serves again for a later block, so its text is emptied after printing; otherwise
        // the old rows would come out a second time. Without csv the text is empty and only the
        // bar moves.
        std::string& text = lines[static_cast<std::size_t>(slot)];
        std::fputs(text.c_str(), stdout);
        text.clear();
        // The last block may be short, so the count is capped: were BLOCK_RACES 64, 100 races
        // would count 64, then min(100, 128) = 100.
        handedOn = std::min(races, handedOn + world::BLOCK_RACES);
        bar.Advance(handedOn);
      });
  bar.Finish();
  // Starts at 1 because totals[0] is the sum itself; with one thread nothing is merged.
  for (std::size_t t = 1; t < totals.size(); ++t)
    totals[0].Merge(totals[t]);
  // An element of a vector is not moved on return by itself; without std::move it would be copied.
  return std::move(totals[0]);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace torvale;
  std::string folder;
  long races = 10000;
  std::uint64_t seed = 1;
  bool csv = false;
  int threads = tools::Cores();
  // Stays empty unless --track is given, which later tells a chosen track from the set's own.
  std::optional<Track> track;
  bool compare = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (auto v = tools::OptionValue("--races", i, argc, argv)) {
      // The upper bound also keeps the race number within the int that CsvLine is given.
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
    } else if (auto t = tools::OptionValue("--threads", i, argc, argv)) {
      const auto n = tools::ParseThreads(*t);
      if (!n) return tools::UsageError(TOOL, USAGE, tools::ThreadsError(*t));
      threads = *n;
    } else if (auto name = tools::OptionValue("--track", i, argc, argv)) {
      track = ParseTrack(*name);
      if (!track)
        return tools::UsageError(TOOL, USAGE,
                                 "--track needs classic or real, not \"" + *name + "\"");
    } else if (arg == "--compare") {
      compare = true;
    } else if (arg == "--csv") {
      csv = true;
    } else if (arg.starts_with("-")) {
      // Comes after the known options, so whatever else starts with a dash stops here; a folder
      // named -x has to be given as ./-x.
      return tools::UsageError(TOOL, USAGE, "unknown option " + arg);
    } else if (!folder.empty()) {
      return tools::UsageError(TOOL, USAGE, "one folder only (" + folder + " and " + arg + ")");
    } else {
      folder = arg;
    }
  }
  std::string why;
  folder = tools::FolderOrDefault(folder, why);
  if (folder.empty()) return tools::UsageError(TOOL, USAGE, why);
  // Checked after the loop, so the clash is found whichever option came first.
  if (compare && track)
    return tools::UsageError(TOOL, USAGE, "--compare races both tracks; --track chooses one");
  if (compare && csv)
    return tools::UsageError(TOOL, USAGE, "--compare prints a report, not --csv lines");

  return tools::RunGuarded(TOOL, [&] {
    SetDataFolder(folder);
    // The lock lives only inside this lambda: a pending race is finished first, then the images
    // are read, then the lock is released, so a long run does not hold it.
    DataImages images = [] {
      // The set as the next game would find it, read whole under its lock.
      const std::optional<FolderLock> lock = tools::ReadyTheSet(TOOL);
      return ReadDataImages();
    }();
    // Passes a pointer, so images must outlive the races; it lives until the enclosing lambda
    // returns.
    UseDataImages(&images);

    const std::int16_t day = ReadSettings().dayNumber;
    const std::string set =
        folder + " (day " + std::to_string(day) + ", seed " + std::to_string(seed) + ")";
    if (compare) {
      // Both runs get the same seed and number of races, leaving the track's rules as the only
      // argument that differs.
      const world::SimTotals classic = Race(races, seed, threads, Track::Classic, false);
      const world::SimTotals real = Race(races, seed, threads, Track::Real, false);
      std::fputs(world::CompareReport(classic, real, "classic", "real", set).c_str(), stdout);
      std::fputs(world::BestRecordLine().c_str(), stdout);
      // The results of fputs are not looked at; the stream's error flag stays set, so one test
      // here turns an earlier failed write into exit status 1.
      return std::ferror(stdout) ? 1 : 0;
    }
    const Track rules = track ? *track : ReadTrackChoice();
    // Must precede Race, which prints rows while it is still running.
    if (csv) std::fputs(world::CsvHeading(rules).c_str(), stdout);
    const world::SimTotals totals = Race(races, seed, threads, rules, csv);
    if (!csv) {
      std::fputs(world::Report(totals, set, std::string(TrackName(rules))).c_str(), stdout);
      std::fputs(world::BestRecordLine().c_str(), stdout);
    }
    return std::ferror(stdout) ? 1 : 0;
  });
}

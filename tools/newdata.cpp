// torvale-newdata: writes a fresh, playable data set into a folder.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "data/data_files.h"
#include "data/new_set.h"
#include "data/track_choice.h"
#include "newdata_set.h"
#include "shell/commands.h"
#include "shell/fatal.h"
#include "shell/random.h"
#include "shell/track_rules.h"
#include "shell/work_share.h"

namespace {

constexpr const char* TOOL = "torvale-newdata";

constexpr const char* USAGE =
    "usage: torvale-newdata DIR [--days N] [--seed N] [--force] [--track classic|real]\n"
    "                          [--threads T]\n"
    "Writes a fresh data set for torvale into DIR (created if needed): 110\n"
    "horses in five classes, 24 jockeys and an empty player database, with a\n"
    "history of N racing days already run, so that the horses have past races\n"
    "and the jockeys their mounts, and the settings hold the day after.\n"
    "\n"
    "  --days N   racing days of nine races to run before the players arrive\n"
    "             (0..1000, default 30); 0 gives horses that have never raced.\n"
    "  --seed N   draw the horses and jockeys from seed N (a whole number);\n"
    "             the same seed always gives the same files. Without it the\n"
    "             seed comes from the clock and is printed.\n"
    "  --force    replace a data set already in DIR (the whole season).\n"
    "  --track T  race the history under the rules of track T, classic or real\n"
    "             (see torvale --help), and have DIR play that track from now\n"
    "             on. Default: the track DIR already plays, else classic.\n"
    "  --threads T\n"
    "             run each real-track card's chance estimate on T threads\n"
    "             (1..256, default one for each core); the set is the same\n"
    "             whatever T.\n"
    "  --help     show this text.\n"
    "\n";

// Both the limit for parsing and the figure in the error message; it also keeps the later cast of
// the count to int in range.
constexpr std::uint64_t MAX_DAYS = 1000;

// seed and track are optional so that "not given" differs from every value: 0 is a seed like any
// other, and a missing track means asking the folder, not classic.
struct Options {
  std::string folder;
  std::optional<std::uint64_t> seed;
  int days = 30;
  bool force = false;
  std::optional<torvale::Track> track;
  int threads = torvale::tools::Cores();
};

}  // namespace

int main(int argc, char** argv) {
  using namespace torvale;
  // The game as this player can start it (see shell/commands.h).
  const std::string game = CommandFor("torvale", argv[0]);
  const std::string usageText = std::string(USAGE) + "Then play with: cd DIR && " + game + "\n";
  // Points into usageText, which must therefore live, unchanged, as long as usage is in use.
  const char* const usage = usageText.c_str();
  Options options;
  bool haveFolder = false;
  // OptionValue takes i by reference and steps over a value given as its own argument, so "--days
  // 5" uses up two arguments in one turn.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Arguments are handled from left to right: help ends the run at once, but a mistake before it
    // is reported first.
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (arg == "--force") {
      options.force = true;
    } else if (auto value = tools::OptionValue("--seed", i, argc, argv)) {
      // Empty stands for both a final "--seed" and "--seed=", so these get a message of their own
      // instead of one quoting an empty value.
      if (value->empty()) return tools::UsageError(TOOL, usage, "--seed needs a number");
      // Without limits ParseWhole allows the whole 64-bit range, the one the message below names.
      options.seed = tools::ParseWhole(*value);
      if (!options.seed) {
        return tools::UsageError(TOOL, usage,
                                 "the seed must be a whole number 0.." +
                                     std::to_string(UINT64_MAX) + ", not \"" + *value + "\"");
      }
    } else if (auto name = tools::OptionValue("--track", i, argc, argv)) {
      options.track = ParseTrack(*name);
      if (!options.track) {
        return tools::UsageError(TOOL, usage,
                                 "--track needs classic or real, not \"" + *name + "\"");
      }
    } else if (auto t = tools::OptionValue("--threads", i, argc, argv)) {
      const auto n = tools::ParseThreads(*t);
      if (!n) return tools::UsageError(TOOL, usage, tools::ThreadsError(*t));
      options.threads = *n;
    } else if (auto count = tools::OptionValue("--days", i, argc, argv)) {
      if (count->empty()) return tools::UsageError(TOOL, usage, "--days needs a number of days");
      // 0 is a proper answer here and skips the history altogether.
      const auto days = tools::ParseWhole(*count, 0, MAX_DAYS);
      if (!days) {
        return tools::UsageError(TOOL, usage,
                                 "--days needs a number of days 0.." + std::to_string(MAX_DAYS) +
                                     ", not \"" + *count + "\"");
      }
      options.days = static_cast<int>(*days);
    } else if (arg.starts_with("-")) {
      // This test must stay behind all the known options, which begin with a dash too and would
      // otherwise be refused. A folder name beginning with a dash needs a path before it, such as
      // "./-set".
      return tools::UsageError(TOOL, usage, "unknown option " + std::string(arg));
    } else if (haveFolder) {
      return tools::UsageError(
          TOOL, USAGE, "one folder only (" + options.folder + " and " + std::string(arg) + ")");
    } else {
      options.folder = std::string(arg);
      haveFolder = true;
    }
  }
  // An argument of "" sets haveFolder but leaves the folder empty, hence both tests.
  if (!haveFolder || options.folder.empty())
    return tools::UsageError(TOOL, usage, "which folder? DIR is missing");

  // Mistakes on the command line have returned 2 by now; what fails from here on ends with
  // RunGuarded's 1 or 70.
  return tools::RunGuarded(TOOL, [&] {
    // Comes first, since the steps below work on the data folder without being given its name.
    SetDataFolder(options.folder);
    // Tests whether a seed was given, not its value, so --seed 0 is honoured. Otherwise the
    // clock's nanoseconds serve, and the closing message prints them so that the set can be made
    // again.
    const std::uint64_t seed =
        options.seed
            ? *options.seed
            : static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    RandomSource rng;
    rng.Seed(seed);
    // The folder is held from before the first day until the new set is in
    // place: the history's log is written into it as the days are run.
    newdata::MakeDataFolder();
    // The folder has to exist before it can be locked. The lock is held by this variable until the
    // lambda returns, so it still covers PutInPlace.
    const FolderLock lock = LockDataFolder(FolderWriter::NewData);
    // Asked under the lock, so that no other holder of it can put a set here between this check
    // and the writing.
    newdata::RefuseExistingSet(options.force);
    // Read before PutInPlace can replace the folder's track file; --track goes before what the
    // folder says.
    const Track track = options.track ? *options.track : ReadTrackChoice();
    // The horses and jockeys take their draws before the history takes its own from the same
    // generator. Changing that order would change the files a given seed makes.
    DataImages images = newdata::EncodeDataSet(newdata::BuildDataSet(rng));
    newset::StreamedLogs logs;
    // Stays 1 when no history is run, the day a set without one starts on.
    std::int16_t nextDay = 1;
    // The thread running this block is one of the T, so only T - 1 helpers are started, and none
    // under rules whose public doesn't bet on estimated chances. The helpers live until the block
    // ends.
    if (options.days > 0) {
      // A history is raced day after day; the runs of one card's estimate
      // are what the cores can share.
      const WorkHelpers helpers(RulesFor(track).publicBetsChances ? options.threads - 1 : 0);
      // Leaving the block clears the bar, so the closing message starts on a clean line. An
      // exception clears it too, before RunGuarded prints the error.
      tools::ProgressBar bar("racing day by day", options.days);
      nextDay = newdata::PlayHistory(
          images, options.days, rng, [&](int day) { bar.Advance(day); }, track);
    }
    // The track file goes in with the set: a new set never plays under the
    // old one's rules, and a folder that has none and stays classic is left
    // without.
    if (track == Track::Real || std::filesystem::exists(DataFilePath(TRACK_FILE))) {
      // With --track classic over a folder whose file says real, the file exists, so the word is
      // written and replaces the old choice.
      const std::string word = std::string(TrackName(track)) + "\n";
      images.push_back({TRACK_FILE, std::vector<std::uint8_t>(word.begin(), word.end())});
    }
    // Called once everything has been computed, with the track file among the images. If the
    // history throws, this is never reached and the images are not put in place.
    newset::PutInPlace(images, &logs);
    // Printed after PutInPlace has returned, so the message never announces a set whose writing
    // threw.
    std::printf(
        "Wrote a data set to %s (seed %llu): %d horses, %d jockeys, %d free player records,\n"
        "%d racing days run; the next day to play is day %d.\nPlay with: cd %s && %s\n",
        options.folder.c_str(), static_cast<unsigned long long>(seed), HORSE_RECORDS, JOCKEY_COUNT,
        PLAYER_RECORDS, options.days, nextDay, options.folder.c_str(), game.c_str());
    if (track == Track::Real) std::printf("The folder races on the real track.\n");
    return 0;
  });
}

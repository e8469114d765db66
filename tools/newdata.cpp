// torvale-newdata: writes a fresh, playable data set into a folder.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "data/data_files.h"
#include "newdata_set.h"
#include "shell/commands.h"
#include "shell/fatal.h"
#include "shell/random.h"

namespace {

constexpr const char* USAGE =
    "usage: torvale-newdata DIR [--seed N] [--force]\n"
    "Writes a fresh data set for torvale into DIR (created if needed): the\n"
    "settings of day 1, 110 horses in five classes with no races yet, 24\n"
    "jockeys and an empty player database.\n"
    "\n"
    "  --seed N   draw the horses and jockeys from seed N (a whole number);\n"
    "             the same seed always gives the same files. Without it the\n"
    "             seed comes from the clock and is printed.\n"
    "  --force    replace a data set already in DIR (the whole season).\n"
    "  --help     show this text.\n"
    "\n";

struct Options {
  std::string folder;
  std::optional<std::uint64_t> seed;
  bool force = false;
};

// The game as this player can start it (see shell/commands.h).
std::string game = "torvale";

void PrintUsage(FILE* to) {
  std::fputs(USAGE, to);
  std::fprintf(to, "Then play with: cd DIR && %s\n", game.c_str());
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "torvale-newdata: %s\n", message.c_str());
  PrintUsage(stderr);
  return 2;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace torvale;
  game = CommandFor("torvale", argv[0]);
  Options options;
  bool haveFolder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (arg == "--force") {
      options.force = true;
    } else if (arg == "--seed" || arg.starts_with("--seed=")) {
      std::string_view value;
      if (arg == "--seed") {
        if (i + 1 >= argc) return UsageError("--seed needs a number");
        value = argv[++i];
      } else {
        value = arg.substr(7);
      }
      options.seed = ParseSeed(value);
      if (!options.seed) {
        return UsageError("the seed must be a whole number 0.." + std::to_string(UINT64_MAX) +
                          ", not \"" + std::string(value) + "\"");
      }
    } else if (arg.starts_with("-")) {
      return UsageError("unknown option " + std::string(arg));
    } else if (haveFolder) {
      return UsageError("one folder only (" + options.folder + " and " + std::string(arg) + ")");
    } else {
      options.folder = std::string(arg);
      haveFolder = true;
    }
  }
  if (!haveFolder || options.folder.empty()) return UsageError("which folder? DIR is missing");

  try {
    SetDataFolder(options.folder);
    const std::uint64_t seed =
        options.seed
            ? *options.seed
            : static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    RandomSource rng;
    rng.Seed(seed);
    const newdata::DataSet set = newdata::BuildDataSet(rng);
    newdata::WriteDataSet(set, options.force);
    std::printf(
        "Wrote a fresh data set to %s (seed %llu): day 1, %d horses, %d jockeys, "
        "%d free player records.\nPlay with: cd %s && %s\n",
        options.folder.c_str(), static_cast<unsigned long long>(seed), HORSE_RECORDS, JOCKEY_COUNT,
        PLAYER_RECORDS, options.folder.c_str(), game.c_str());
    return 0;
  } catch (const FatalError& e) {
    std::fprintf(stderr, "torvale-newdata: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvale-newdata: internal error: %s\n", e.what());
    return 70;
  }
}

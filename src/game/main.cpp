// torvale: one racing day in the current folder.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <string>

#include "data/data_files.h"
#include "data/track_choice.h"
#include "game/game_cycle.h"
#include "platform/terminal_console.h"
#include "settlement/settlement.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/fatal.h"

namespace {

constexpr const char* USAGE =
    "usage: torvale [--track classic|real] [--seed N] [--fast]\n"
    "Plays one racing day with the data files of the current folder.\n"
    "A fresh data set is made with: %s DIR\n"
    "\n"
    "  --track classic  the game as it always played (the default): the public\n"
    "                   bets the horses' records, a photo is called whenever two\n"
    "                   of the first five are within two tenths of a length, and\n"
    "                   the posts go in the order the horses were drawn.\n"
    "  --track real     the public bets the horses' chances as a real crowd does\n"
    "                   (its favourites lose about the take, its long shots more);\n"
    "                   races are written for a class and the next, the posts are\n"
    "                   drawn by lot, some horses find more in the drive and some\n"
    "                   have nothing left, a long shot at the back now and then\n"
    "                   rallies to the leaders, a photo is called only when two\n"
    "                   of the first four are within a nose, and the exacta pays\n"
    "                   up to $9999.50.\n"
    "  --seed N         every draw of the day follows N (a whole number), so the\n"
    "                   same set, seed and keys play the same day.\n"
    "  --fast           every race of the day starts hurried, as F hurries a race\n"
    "                   while it runs (F again gives it back its own pace).\n"
    "The folder remembers the track it was given and plays it on later days.\n";

// A seed in plain decimal digits that fits 64 bits, or nullopt.
std::optional<std::uint64_t> ParseSeed(const char* text) {
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  if (ptr == text || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace torvale;
  const std::string newData = CommandFor("torvale-newdata", argv[0]);
  std::optional<Track> chosen;
  std::optional<std::uint64_t> seed;
  bool fast = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fast") == 0) {
      fast = true;
      continue;
    }
    const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    std::optional<Track> track;
    if (std::strcmp(argv[i], "--track") == 0 && i + 1 < argc) {
      track = ParseTrack(argv[++i]);
    } else if (std::strncmp(argv[i], "--track=", 8) == 0) {
      track = ParseTrack(argv[i] + 8);
    }
    if (track) {
      chosen = track;
      continue;
    }
    const char* seedText = nullptr;
    if (std::strcmp(argv[i], "--seed") == 0) {
      seedText = i + 1 < argc ? argv[++i] : "";
    } else if (std::strncmp(argv[i], "--seed=", 7) == 0) {
      seedText = argv[i] + 7;
    }
    if (seedText) {
      seed = ParseSeed(seedText);
      if (seed) continue;
      std::fprintf(stderr, "torvale: --seed needs a whole number 0..%ju, not \"%s\"\n",
                   static_cast<std::uintmax_t>(UINT64_MAX), seedText);
      std::fprintf(stderr, USAGE, newData.c_str());
      return 2;
    }
    std::fprintf(help ? stdout : stderr, USAGE, newData.c_str());
    return help ? 0 : 2;
  }
  SetNewDataCommand(newData);
  GameState gs;
  gs.hurryEveryRace = fast;
  // What the start set aside instead of applying, told once the terminal is
  // the player's again, however the run ends.
  std::string setAside;
  int code = 0;
  if (seed) gs.rng.FixDaySeed(*seed);
  try {
    // The screen must be a terminal: said at once, before the data set is
    // looked at.
    terminal::RequireTerminal();
    // Checked before the terminal is taken over, so that a folder without a
    // data set says so plainly and does not move the stored day on.
    CheckDataSet();
    FolderLock lock = LockDataFolder();
    // The choice is the folder's from now on, for the days after this one.
    if (chosen) WriteTrackChoice(*chosen);
    gs.track = ReadTrackChoice();
    // A race whose recording was cut off is finished (or forgotten, when
    // its journal was incomplete) before anything reads the files.
    setAside = RecoverPostRaceUpdate();
    // Destroyed while a FatalError or an interruption unwinds, so the
    // terminal is itself again before the catch below says anything.
    TerminalConsole terminal;
    ScopedConsole console(terminal);
    code = RunGame(gs);
    // The last race's recording holds stop signals back until the files are
    // whole, and no key is read after it: such a signal still ends the run
    // as an interruption, not as a day played out.
    terminal.CheckSignals();
    terminal.EndLeavingLastScreen();
  } catch (const FatalError& e) {
    std::fprintf(stderr, "torvale: %s\n", e.what());
    code = 1;
  } catch (const GameInterrupted& stop) {
    code = stop.exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvale: internal error: %s\n", e.what());
    code = 70;
  }
  std::istringstream notices(setAside);
  for (std::string line; std::getline(notices, line);)
    std::fprintf(stderr, "torvale: %s\n", line.c_str());
  return code;
}

// torvale: one racing day in the current folder.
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
#include "platform/day_recording.h"
#include "platform/printer.h"
#include "platform/terminal_console.h"
#include "platform/terminal_sound.h"
#include "settlement/settlement.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/fatal.h"
#include "shell/printer.h"
#include "shell/sound.h"
#include "shell/text.h"

namespace {

constexpr const char* USAGE =
    "usage: torvale [--track classic|real] [--seed N] [--fast] [--races N]\n"
    "               [--record FILE [--force]]\n"
    "       torvale --replay FILE | --replay-fast FILE\n"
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
    "  --fast           every race of the day starts hurried, its bugle call too,\n"
    "                   as F hurries a race while it runs (F again gives it back\n"
    "                   its own pace).\n"
    "  --races N        a short card: the day ends after race N (1 to 9), as Q\n"
    "                   after that race would.\n"
    "  --record FILE    writes the day into FILE as it is played: its seed (the\n"
    "                   one given, or the one the day drew) and every key with\n"
    "                   its time, a line each. FILE is never a file of a data\n"
    "                   set.\n"
    "  --force          lets --record replace a file already at FILE (the\n"
    "                   recording keeps that file's mode).\n"
    "  --replay FILE    plays the day recorded in FILE again in this folder, at\n"
    "                   the pace it was played, with its seed, track, --fast and\n"
    "                   --races;\n"
    "                   keys pressed meanwhile are dropped (Ctrl-C stops it).\n"
    "                   It stops where the recording ends, or says where the\n"
    "                   day went another way. A recording of another set,\n"
    "                   another day of this one or another version of torvale\n"
    "                   is refused.\n"
    "  --replay-fast FILE  the same at once: no waits, no sound, each screen\n"
    "                   shown on the way.\n"
    "The folder remembers the track it was given and plays it on later days.\n";

// The value of an option given as "--name VALUE" or "--name=VALUE" at
// argv[i] (i moves past VALUE); nullptr when argv[i] is not that option.
const char* OptionValue(int argc, char** argv, int& i, const char* name) {
  const std::size_t length = std::strlen(name);
  if (std::strcmp(argv[i], name) == 0) return i + 1 < argc ? argv[++i] : "";
  if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
    return argv[i] + length + 1;
  return nullptr;
}

// The set in the current folder and the point it is at, as a recording
// names them.
torvale::RecordedSet SetHere() {
  const torvale::journal::SetPoint now = torvale::journal::CurrentSetPoint();
  torvale::RecordedSet here;
  here.digest = now.set;
  here.day = torvale::DecodeSettings(now.settings).dayNumber;
  for (std::uint8_t byte : now.settings) {
    here.settings += "0123456789abcdef"[byte >> 4];
    here.settings += "0123456789abcdef"[byte & 0xF];
  }
  return here;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace torvale;
  const std::string newData = CommandFor("torvale-newdata", argv[0]);
  std::optional<Track> chosen;
  std::optional<std::uint64_t> seed;
  bool fast = false;
  bool force = false;
  std::int16_t lastRace = RACES_PER_DAY;
  std::string recordPath, replayPath;
  bool replayHurried = false;
  const auto usageError = [&](const std::string& why) {
    std::fprintf(stderr, "torvale: %s\n", why.c_str());
    std::fprintf(stderr, USAGE, newData.c_str());
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fast") == 0) {
      fast = true;
      continue;
    }
    if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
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
    if (const char* seedText = OptionValue(argc, argv, i, "--seed")) {
      seed = ParseWhole<std::uint64_t>(seedText);
      if (seed) continue;
      char why[120];
      std::snprintf(why, sizeof why, "--seed needs a whole number 0..%ju, not \"%s\"",
                    static_cast<std::uintmax_t>(UINT64_MAX), seedText);
      return usageError(why);
    }
    if (const char* races = OptionValue(argc, argv, i, "--races")) {
      const auto n = ParseWhole<std::int16_t>(races);
      if (n && *n >= 1 && *n <= RACES_PER_DAY) {
        lastRace = *n;
        continue;
      }
      return usageError("--races needs a number of races 1..9, not \"" + std::string(races) + "\"");
    }
    const char* recorded = nullptr;
    std::string* path = &replayPath;
    if ((recorded = OptionValue(argc, argv, i, "--record"))) {
      path = &recordPath;
    } else if ((recorded = OptionValue(argc, argv, i, "--replay-fast"))) {
      replayHurried = true;
    } else {
      recorded = OptionValue(argc, argv, i, "--replay");
    }
    if (recorded) {
      if (*recorded == '\0') return usageError("--record and --replay each need a file");
      if (!recordPath.empty() || !replayPath.empty())
        return usageError("one --record or --replay at a time");
      *path = recorded;
      continue;
    }
    std::fprintf(help ? stdout : stderr, USAGE, newData.c_str());
    return help ? 0 : 2;
  }
  if (force && recordPath.empty())
    return usageError("--force replaces a file at the path of --record FILE, and goes with it");
  // A recording never goes over a file of a set, nor over anything else
  // unless the player said so: refused before anything is touched.
  if (!recordPath.empty()) {
    const std::string refused = RefusedOutputPath(recordPath, "the recording", force);
    if (!refused.empty()) {
      std::fprintf(stderr, "torvale: %s\n", refused.c_str());
      return 1;
    }
  }
  std::optional<Recording> recording;
  if (!replayPath.empty()) {
    if (seed || chosen || fast || lastRace != RACES_PER_DAY) {
      return usageError(
          "a replay plays the day with the seed, track, --fast and --races of its recording;"
          " it takes none of its own");
    }
    // Refused before anything in the folder is touched.
    try {
      recording = ReadRecordingFile(replayPath);
      if (!recording->header.set) {
        throw FatalError("the recording " + replayPath +
                         " does not say which data set and day it was recorded on (it is older "
                         "than recordings that do), so it cannot be replayed");
      }
    } catch (const FatalError& e) {
      std::fprintf(stderr, "torvale: %s\n", e.what());
      return 1;
    }
    seed = recording->header.seed;
    chosen = recording->header.track;
    fast = recording->header.fast;
    lastRace = static_cast<std::int16_t>(recording->header.lastRace.value_or(RACES_PER_DAY));
  }
  // A recorded day must be played again from the same seed: one the day
  // would have drawn is drawn now and kept.
  if (!recordPath.empty() && !seed) seed = RandomSource::ClockSeed();
  SetNewDataCommand(newData);
  GameState gs;
  gs.hurryEveryRace = fast;
  gs.lastRace = lastRace;
  // What the start set aside instead of applying, told once the terminal is
  // the player's again, however the run ends.
  std::string setAside;
  // How a replay ended, told the same way.
  std::string replayEnd;
  int code = 0;
  if (seed) gs.rng.FixDaySeed(*seed);
  try {
    // The screen must be a terminal: said at once, before the data set is
    // looked at.
    terminal::RequireTerminal();
    // Checked before the terminal is taken over, so that a folder without a
    // data set says so plainly and does not move the stored day on.
    CheckDataSet();
    CheckLogs();
    FolderLock lock = LockDataFolder();
    // A replay plays only on the set and at the point it was recorded at:
    // anything else is refused before a file is written.
    std::optional<RecordedSet> here;
    if (recording || !recordPath.empty()) here = SetHere();
    if (recording) {
      const std::string differs = SetDiffers(*recording->header.set, *here);
      if (!differs.empty())
        throw FatalError("the recording " + replayPath + " " + differs + ". Nothing was written.");
    }
    // The choice is the folder's from now on, for the days after this one.
    if (chosen) WriteTrackChoice(*chosen);
    gs.track = ReadTrackChoice();
    // A race whose recording was cut off is finished (or forgotten, when
    // its journal was incomplete) before anything reads the files.
    setAside = RecoverPostRaceUpdate();
    // Daily double and pick tickets a stopped game left between their legs
    // go back to their players before anyone registers.
    RefundStrandedTickets(gs.track);
    // Destroyed while a FatalError or an interruption unwinds, so the
    // terminal is itself again before the catch below says anything.
    TerminalConsole terminal;
    {
      // The speaker is closed before the terminal is given back.
      TerminalSound speaker(terminal);
      PrinterFile printer;
      std::optional<RecordingConsole> recorder;
      std::optional<ReplayConsole> replay;
      std::optional<ReplaySound> replaySound;
      ConsoleBackend* backend = &terminal;
      SoundBackend* sound = &speaker;
      if (!recordPath.empty()) {
        RecordingHeader header;
        header.seed = *seed;
        header.track = chosen;
        header.fast = fast;
        header.set = here;
        if (lastRace != RACES_PER_DAY) header.lastRace = lastRace;
        backend = &recorder.emplace(terminal, recordPath, header, SteadyDayClock());
      } else if (recording) {
        backend = &replay.emplace(terminal, std::move(*recording), replayPath, replayHurried,
                                  SteadyDayClock());
        sound = &replaySound.emplace(speaker, replayHurried);
      }
      ScopedConsole console(*backend);
      ScopedSound installedSound(*sound);
      ScopedPrinter installedPrinter(printer);
      try {
        code = RunGame(gs);
      } catch (const ReplayStopped& stop) {
        replayEnd = stop.message;
        code = stop.exitCode;
      }
      if (recorder) recorder->DayEnded();
      if (replay && replayEnd.empty()) {
        replayEnd = replay->CheckEnded();
        if (!replayEnd.empty()) {
          code = 1;
        } else {
          replayEnd = "the replay of " + replayPath + " played the day to its end";
        }
      }
    }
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
  // Each notice on a line of its own.
  if (!setAside.empty() && !setAside.ends_with('\n')) setAside += "\n";
  std::istringstream notices(setAside + (replayEnd.empty() ? "" : replayEnd + "\n"));
  for (std::string line; std::getline(notices, line);)
    std::fprintf(stderr, "torvale: %s\n", line.c_str());
  return code;
}

// torvale: one racing day in the current folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "platform/terminal_console.h"
#include "settlement/settlement.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/fatal.h"

int main(int argc, char** argv) {
  using namespace torvale;
  const std::string newData = CommandFor("torvale-newdata", argv[0]);
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fprintf(help ? stdout : stderr,
                 "usage: torvale\n"
                 "Plays one racing day with the data files of the current folder.\n"
                 "A fresh data set is made with: %s DIR\n",
                 newData.c_str());
    return help ? 0 : 2;
  }
  SetNewDataCommand(newData);
  GameState gs;
  try {
    // The screen must be a terminal: said at once, before the data set is
    // looked at.
    terminal::RequireTerminal();
    // Checked before the terminal is taken over, so that a folder without a
    // data set says so plainly and does not move the stored day on.
    CheckDataSet();
    FolderLock lock = LockDataFolder();
    // A race whose recording was cut off is finished (or forgotten, when
    // its journal was incomplete) before anything reads the files.
    RecoverPostRaceUpdate();
    // Destroyed while a FatalError or an interruption unwinds, so the
    // terminal is itself again before the catch below says anything.
    TerminalConsole terminal;
    ScopedConsole console(terminal);
    const int code = RunGame(gs);
    // The last race's recording holds stop signals back until the files are
    // whole, and no key is read after it: such a signal still ends the run
    // as an interruption, not as a day played out.
    terminal.CheckSignals();
    terminal.EndLeavingLastScreen();
    return code;
  } catch (const FatalError& e) {
    std::fprintf(stderr, "torvale: %s\n", e.what());
    return 1;
  } catch (const GameInterrupted& stop) {
    return stop.exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvale: internal error: %s\n", e.what());
    return 70;
  }
}

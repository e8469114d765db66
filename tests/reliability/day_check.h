// What the reliability tests need around a whole racing day: a scripted
// day on the virtual screen, the day run in a child process that a fault or
// a kill may stop, and the check that a data folder is still a whole,
// playable season afterwards.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/virtual_console.h"

namespace torvale::testing {

// The data set a day starts from, kept to compare with what a stopped day
// leaves.
struct Season {
  std::map<std::string, std::string> files;  // name -> bytes
  std::map<std::string, std::string> logs;   // the race log's files that are there
  static Season Taken();
  // Puts the files back as they were, with no journal and no temporary
  // settings file beside them, and the logs as they were (none that was
  // not there).
  void Restore() const;
};

// What a folder holds after a day was stopped and the next start put the
// post-race update right: an empty text, or what is wrong.
// The race log is checked with them: every race recorded is in races.csv
// and tickets.csv, whole, after what they held, and no line of a race that
// was not recorded.
struct SeasonCheck {
  int racesRecorded = 0;  // since the snapshot, across all four files alike
  std::string fault;
};
SeasonCheck CheckSeason(const Season& before, const char* initials, std::int16_t firstDay);

// One day's keys: past the title, sound off, the setup left; one new
// player, `initials`, who goes on; for each race the racing form left, one
// $2 win bet on horse 1 (or none), the race run, the results, the tickets
// and the standings passed.
void ScriptDay(VirtualConsole& screen, const char* initials, bool bets = true);

// How a day run in a child process ended.
struct ChildEnd {
  bool killed = false;  // by SIGKILL
  int signal = 0;       // the signal that ended it, if one did
  int exitCode = -1;    // 0 played through; 3 a FatalError (message in `message`)
  std::string message;
};
// Forks; the child installs a fresh virtual screen, lets `arm` set its
// faults, plays the scripted day and exits. `killAfterUs` > 0 has the
// parent SIGKILL it after that many microseconds, if it is still running.
ChildEnd RunDayInChild(const std::function<void()>& arm, const char* initials,
                       long killAfterUs = 0);

// The next start, as the game makes it: the folder locked, a stale
// temporary settings file removed, a cut-off update put right.
void NextStart();

// True for a run asked to go long (TORVALE_TORTURE set): every point
// instead of a sample.
bool Torture();

}  // namespace torvale::testing

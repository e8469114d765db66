// The data set made ready for a tool as the game's start makes it ready.
#include "set_start.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "settlement/settlement.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"

namespace torvale::tools {

std::optional<FolderLock> ReadyTheSet(const char* tool) {
  // A tool only reads: a season kept read-only is looked at as it is. A
  // race left to finish is written as the game would write it, so then the
  // set must be one the game can play.
  CheckDataSet(journal::Pending().empty() ? SetUse::Read : SetUse::Play);
  std::optional<FolderLock> lock;
  try {
    lock.emplace(LockDataFolder());
  } catch (const FatalError& locked) {
    // Whoever holds the lock writes through the journal; a set without one
    // is whole between its races.
    const std::filesystem::path pending = journal::Pending();
    if (pending.empty()) return std::nullopt;
    const std::string folder = DataFolder().string();
    throw FatalError("a race is pending in " + folder +
                     ": the game stopped during its writes, and " + pending.string() +
                     " holds what is still to be written. It cannot be finished while the set "
                     "is locked (" +
                     locked.what() + ")\nStarting the game in " + folder +
                     " completes the race. Nothing was read.");
  }
  std::istringstream notices(RecoverPostRaceUpdate());
  for (std::string line; std::getline(notices, line);)
    std::fprintf(stderr, "%s: %s\n", tool, line.c_str());
  return lock;
}

}  // namespace torvale::tools

// The data set as a tool reads it: as the game finds it at its start.
#pragma once

#include <optional>

#include "data/data_files.h"

namespace torvale::tools {

// Checks the set in the data folder as the game checks it before a day
// (CheckDataSet: a missing, cut or damaged file is refused), then takes the
// set's lock as the game does and finishes, drops or sets aside what a game
// that died during a race's writes left in its journal, as the game's start
// would; what was set aside is told on standard error after `tool`'s name.
// The lock is held for as long as the result lives, so that the set is read
// whole. Where the lock cannot be had (a game is playing in the folder) the
// set is read without it, unless a journal is there: then a FatalError says
// that a race is pending and that starting the game completes it, and
// nothing is read.
std::optional<FolderLock> ReadyTheSet(const char* tool);

}  // namespace torvale::tools

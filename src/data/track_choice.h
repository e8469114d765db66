// The track a data folder races on, remembered in a small file of its own
// beside the six record files (which stay exactly as they are).
#pragma once

#include "data/data_files.h"
#include "shell/track.h"

namespace torvale {

// The file's name in the data folder is TRACK_FILE (data/data_files.h).

// The folder's track: classic when there is no such file. A file that names
// neither is a FatalError naming the file.
Track ReadTrackChoice();

// Remembers the track for the folder. A folder that has no file and is to
// stay classic is left as it is; otherwise the file is written anew under a
// temporary name (never through a link planted there) and renamed into
// place, so a crash leaves the old choice or the new one. Failures are
// FatalErrors naming the file and the operation.
void WriteTrackChoice(Track track);

}  // namespace torvale

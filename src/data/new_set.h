// A new data set put in place whole, or not at all: torvale-newdata's
// write, and the finishing (or undoing) of one that was stopped half-way.
//
// Every file of the new set is written and flushed under a temporary name
// (NewDataTempName) beside the file it replaces. Then the list of what is to
// happen, NEW_SET_FILE, is written and flushed: each rename of a new file
// over its place with the digest of its bytes, each removal of what the old
// season leaves that the new one has not (its journal, its logs, temporary
// files), and a closing line with the digest of the list. Only then is it
// done, the folder flushed, and the list removed. A run stopped before the
// list is whole has changed nothing of the old set; one stopped after it has
// left everything the next start needs to finish it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_files.h"

namespace torvale::newset {

// The race logs of a set raced in memory, written as the days are run to
// their new files in the data folder (whose lock the caller holds from
// before the first day to the end of PutInPlace) instead of being held:
// a history of any length then takes the same memory. The lines go out in
// parts of a few dozen kilobytes, so a short history writes its log once,
// when it is put in place. From construction to destruction every log line
// comes here (SendLogsTo); what was not put in place is removed at the end,
// and what a killed run leaves is a new file the next start removes.
class StreamedLogs final : public LogSink {
 public:
  StreamedLogs();
  ~StreamedLogs();
  StreamedLogs(const StreamedLogs&) = delete;
  StreamedLogs& operator=(const StreamedLogs&) = delete;

  void Append(const std::string& name, const std::string& header,
              const std::string& bytes) override;

 private:
  friend void PutInPlace(const DataImages& images, StreamedLogs* logs);
  struct Log {
    std::string name;  // as the game spells it
    std::filesystem::path path;
    int fd = -1;
    std::string pending;       // lines not yet written out
    std::uint64_t digest = 0;  // of what was written out
  };
  void WriteOut(Log& log);
  std::vector<Log> logs_;
  bool listed_ = false;  // the list of the new set names them
};

// Puts the files of a new set in place in the data folder, whose lock the
// caller holds, as said above: each under its name as the game spells it,
// or under the name an existing file of a name that differs only in case
// has. Ctrl-C, SIGTERM and SIGHUP wait until it is done. A failure
// before the list is whole removes the new files and leaves the old set as
// it was; one after it leaves the list for the next start to finish. Every
// failure is a FatalError naming the file and the operation. The logs that
// were streamed to the folder go in with the images.
void PutInPlace(const DataImages& images, StreamedLogs* logs = nullptr);

// What the old season leaves in a folder that a new set does not keep:
// its journal, its logs, the temporary files of a rewrite or of a new set
// that was cut off, and an old list (any case of their names).
bool LeftOverOfAnOldSet(const std::string& name);

// The start's part, under the folder's lock: what a stopped PutInPlace left
// is finished or undone (see FinishInterruptedNewSet in data/data_files.h).
// Where it can be neither, a FatalError when `refuse`, else (torvale-newdata,
// which is about to replace it all) nothing is changed.
void FinishInterrupted(bool refuse);
// Whether the folder holds new files or a list of a run: then there is
// something for FinishInterrupted to do (or a run is writing them).
bool SomethingLeft();

// Tests only: called after each change PutInPlace and FinishInterrupted
// make, with its number: each new file written and flushed, the list, each
// rename, each removal, the removal of the list. A test stops the process
// there to see what a crash at that moment leaves.
using StepHook = void (*)(int step);
void SetStepHook(StepHook hook);

}  // namespace torvale::newset

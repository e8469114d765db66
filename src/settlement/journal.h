// The journal that makes the post-race update all or nothing across the
// four files it writes.
//
// Every record the update will change is first written, whole, to a
// journal file in the data folder, which is flushed; only then are the
// records written in place, the files flushed and the journal removed. A
// complete journal found at start is applied again (writing the same whole
// records twice changes nothing); one that was cut off while being written
// is dropped, and the files never saw any of it. The record files keep
// their layouts: the journal is a file of its own beside them.
#pragma once

#include <cstdint>
#include <vector>

namespace torvale::journal {

inline constexpr const char* JOURNAL_FILE = "UPDATE.JNL";

// The files a journal may change, by the code its entries carry.
enum class FileCode : std::uint8_t {
  HorseRace = 'R',
  Jockey = 'J',
  Player = 'P',
  HorseCareer = 'C',
};

struct Entry {
  FileCode file;
  int recordNo;
  std::vector<std::uint8_t> bytes;  // the whole record in its file layout
};

// Writes the journal, applies the entries in their order and removes the
// journal. Ctrl-C, SIGTERM and SIGHUP are held back until it is done.
void Commit(const std::vector<Entry>& entries);
// The start-of-day recovery: true when a complete journal was applied.
bool Recover();

// Tests only: called after each write of the commit with its number: the
// journal's entries 1..n, its closing mark n + 1, the records written in
// place n + 2 .. 2n + 1, the removal of the journal 2n + 2. A test stops the
// process there to see what a crash at that moment leaves.
using WriteHook = void (*)(int step);
void SetWriteHook(WriteHook hook);

}  // namespace torvale::journal

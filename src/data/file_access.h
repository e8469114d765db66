// What the data files' access and the data set's checks share: a record
// file opened for one transfer, the six files of a set, the bounds applied
// to a record as it is read, and why a file cannot be used. Only the data
// files' own code reads this header.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/data_files.h"
#include "data/record_layouts.h"
#include "shell/fatal.h"

namespace torvale::files {

// FNV-1a in 64 bits: what tells whole bytes from cut or other ones, where
// a file says what it was written for or what another holds. A file
// written in parts is digested part after part, each from the digest so far.
constexpr std::uint64_t DIGEST_START = 14695981039346656037ull;
inline std::uint64_t Digest(const std::uint8_t* bytes, std::size_t n,
                            std::uint64_t h = DIGEST_START) {
  for (std::size_t i = 0; i < n; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
  return h;
}

// A path as messages show it.
std::string Shown(const std::filesystem::path& path);

// Two names alike but for the case of their letters: a set copied from an
// old PC disk may spell its files otherwise.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// A folder or a device of a data file's name is no data file, whatever its
// size says: why not, or nothing for a regular file.
const char* NotADataFile(const struct stat& info);

// Why the game cannot use the file at `path` as it is going to (read it, or
// read and write it); empty when it can. Opened without waiting, so that a
// pipe or a device in the way cannot hold the game up.
std::string UnusableBecause(const std::filesystem::path& path, bool forWriting);

// The file a rewrite of `named` replaces: that file, or, when it is a link
// (a player may keep a set elsewhere through links), the file the link
// leads to, so that the link stays and still leads to the new file. A link
// to nothing is replaced by the new file.
std::filesystem::path RewriteTarget(const std::filesystem::path& named);
// The file the settings rewrite replaces: RewriteTarget of the folder's
// settings file.
std::filesystem::path SettingsTarget();

// Replaces the file at `named` (through a link, RewriteTarget) whole with
// `bytes`: a new file beside it, never through anything planted under the
// new file's name, renamed over it. The new file keeps the old one's mode;
// an old file the game may not write (read-only by its mode, no regular
// file) is refused, not replaced. Failures are FatalErrors naming the file
// and the operation.
void Rewrite(const std::filesystem::path& named, const std::uint8_t* bytes, std::size_t size);

// Opens, positions, transfers one record and closes; every step that fails
// is reported with the file and the operation.
class RecordFile {
 public:
  RecordFile(const std::string& name, bool forWriting);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  void Read(int recordNo, std::uint8_t* bytes, int size);
  void Write(int recordNo, const std::uint8_t* bytes, int size);
  void Close();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// The six files, settings first, with their records.
struct SetFile {
  const char* name;
  int records;
  int size;
  bool written;  // by the game, which otherwise only reads the file
  long long Bytes() const { return static_cast<long long>(records) * size; }
};
inline constexpr SetFile SET_FILES[] = {
    {SETTINGS_FILE, 1, SETTINGS_RECORD_SIZE, true},
    {HORSE_PERMANENT_FILE, HORSE_RECORDS, HORSE_PERMANENT_RECORD_SIZE, false},
    {HORSE_RACE_FILE, HORSE_RECORDS, HORSE_RACE_RECORD_SIZE, true},
    {HORSE_CAREER_FILE, HORSE_RECORDS, HORSE_CAREER_RECORD_SIZE, true},
    {JOCKEY_FILE, JOCKEY_RECORDS, JOCKEY_RECORD_SIZE, true},
    {PLAYER_FILE, PLAYER_RECORDS, PLAYER_RECORD_SIZE, true},
};

// A record as read from its file, with its bounds applied: a FatalError
// that names the file, the record and the field when a field that indexes
// another file or a table holds a value that can be no such index.
template <class Record>
Record Bounded(Record r, const char* name, int recordNo) {
  records::CheckBounds check;
  records::Transfer(check, r);
  if (!check.fault().empty()) {
    throw FatalError("cannot use record " + std::to_string(recordNo) + " of " +
                     Shown(DataFilePath(name)) + ": " + check.fault() + ".");
  }
  return r;
}

}  // namespace torvale::files

// What the journal's writing and its recovery share: the journal's format,
// the record files read as they are, and the applying of a change, which a
// change made now and a journal found at start do alike.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/data_files.h"
#include "data/file_access.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale::journal {

// "TVJ3"; the digest of the permanent horse file; the settings record; the
// day and the race; the number of entries; each entry: its file code, the
// record number and the record's size (16 bits each), the record as it was,
// the record as it is to be; the number of log parts (16 bits); each: the
// log's code, its length before (64 bits), the size of the part (32 bits)
// and its bytes; then "DONE" and the digest of everything before it. A
// journal that does not end exactly there, with that digest, was cut off
// while it was written. ("TVJ2", the same without log parts, is read too.)
constexpr std::uint8_t MAGIC[4] = {'T', 'V', 'J', '3'};
constexpr std::uint8_t MAGIC_WITHOUT_LOGS[4] = {'T', 'V', 'J', '2'};
constexpr std::uint8_t DONE[4] = {'D', 'O', 'N', 'E'};
constexpr std::size_t HEADER_SIZE = 4 + 8 + SETTINGS_RECORD_SIZE + 2 + 2 + 2;
constexpr std::size_t ENTRY_HEAD_SIZE = 1 + 2 + 2;
constexpr std::size_t TRAILER_SIZE = 4 + 8;
constexpr std::size_t LOG_COUNT_SIZE = 2;
constexpr std::size_t LOG_HEAD_SIZE = 1 + 8 + 4;
// Far more than a race writes (eight lines of races, a few dozen tickets).
constexpr std::size_t LARGEST_LOG_PART = 1 << 14;
constexpr int LOGS = 2;

// A log's lines as the journal holds them: the bytes to put at `length`,
// the log's length when the change was made (a new log's header first).
struct LogPart {
  LogCode log;
  std::uint64_t length = 0;
  std::vector<std::uint8_t> bytes;
};

// A file descriptor held open, closed once: by Close where the close of a
// written file is to be checked, otherwise by Drop or when it goes out of
// scope (a file read, or any file on the way out of a failure).
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&&) = delete;
  ~Fd() { Drop(); }
  int get() const { return fd_; }
  // Closes it now, as going out of scope does: a file read.
  void Drop() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }
  // Closes it now; a failure stops the game, naming the file.
  void Close(const std::filesystem::path& path) {
    if (::close(std::exchange(fd_, -1)) != 0) FailFile(path.string(), "close", errno);
  }

 private:
  int fd_;
};

const char* LogName(LogCode code);

struct FileInfo {
  const char* name;
  int recordSize;
  int records;
};

// The size and count of records of a file a journal may change; false for a
// code of no such file.
bool Describe(FileCode code, FileInfo& info);

// Counts a write of the journal or of a change, for the fault hook; a
// change starts the count again.
void Stepped();
void StartSteps();

std::filesystem::path JournalPath();

// Enough to tell a journal that is whole from one whose end is zeros or an
// older journal's bytes, and one set from another.
using files::Digest;

inline void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline int Get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
// Little-endian numbers of `bytes` bytes.
inline void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k)
    out.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
}
inline std::uint64_t GetLittle(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int k = 0; k < bytes; ++k)
    v |= static_cast<std::uint64_t>(p[k]) << (8 * k);
  return v;
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) { PutLittle(out, v, 4); }
inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(GetLittle(p, 4));
}
inline void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) { PutLittle(out, v, 8); }
inline std::uint64_t Get64(const std::uint8_t* p) { return GetLittle(p, 8); }

// The record files as they are now, each opened once for reading.
class RecordsOnDisk {
 public:
  RecordsOnDisk() = default;
  RecordsOnDisk(const RecordsOnDisk&) = delete;
  RecordsOnDisk& operator=(const RecordsOnDisk&) = delete;

  // The record's bytes; false when the file ends before it.
  bool Read(FileCode code, int recordNo, std::vector<std::uint8_t>& bytes) {
    FileInfo info{};
    Describe(code, info);
    const Open& o = FileFor(code, info.name);
    bytes.assign(static_cast<std::size_t>(info.recordSize), 0);
    return ReadAt(o.fd.get(), o.path, static_cast<off_t>(recordNo) * info.recordSize, bytes);
  }

  // The digest of the whole permanent horse file, which no game changes:
  // what this set is.
  std::uint64_t SetDigest() {
    const std::filesystem::path path = DataFilePath(HORSE_PERMANENT_FILE);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(HORSE_RECORDS) *
                                    HORSE_PERMANENT_RECORD_SIZE);
    bool whole = false;
    {
      const Fd fd(fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (fd.get() < 0) FailFile(path.string(), "open", errno);
      whole = ReadAt(fd.get(), path, 0, bytes);
    }
    if (!whole) FailFile(path.string(), "read (it is too short)", 0);
    return Digest(bytes.data(), bytes.size());
  }

 private:
  struct Open {
    FileCode file;
    std::filesystem::path path;
    Fd fd;
  };

  const Open& FileFor(FileCode code, const char* name) {
    for (const Open& o : open_) {
      if (o.file == code) return o;
    }
    std::filesystem::path path = DataFilePath(name);
    Fd fd(fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) FailFile(path.string(), "open", errno);
    open_.push_back({code, path, std::move(fd)});
    return open_.back();
  }

  static bool ReadAt(int fd, const std::filesystem::path& path, off_t offset,
                     std::vector<std::uint8_t>& bytes) {
    const ssize_t got = fileops::PreadUpTo(fd, bytes.data(), bytes.size(), offset);
    if (got < 0) FailFile(path.string(), "read", errno);
    return static_cast<std::size_t>(got) == bytes.size();
  }

  std::vector<Open> open_;
};

// What a journal says of where it belongs.
struct Header {
  std::uint64_t set = 0;
  SettingsBytes settings{};
  Point point;
  std::vector<std::vector<std::uint8_t>> before;  // each entry's record as it was
  std::vector<LogPart> logs;
};

// The log's path and what is there now: its length, or nothing when there
// is no log (or a link to nothing, which a new log replaces). Anything but
// a regular file stops the game, as a record file would.
struct LogNow {
  std::filesystem::path path;
  bool there = false;
  std::uint64_t length = 0;
};
LogNow LookAtLog(LogCode code);

// A new or removed journal is only durable once its folder is flushed.
void FlushFolder();
// Writes every entry in place, in order, then flushes and closes each file.
void Apply(const std::vector<Entry>& entries);
// Puts each log's lines at the length it had, cutting off whatever a cut
// off change left after it, and flushes it.
void ApplyLogs(const std::vector<LogPart>& logs);
void RemoveJournal(const std::filesystem::path& path);

}  // namespace torvale::journal

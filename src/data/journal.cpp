// The journal: written and flushed first, applied in place, then removed;
// replayed at start when complete and written for the set and the point it
// finds, dropped when cut off, set aside when it is anything else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>

#include "data/data_files.h"
#include "data/file_access.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "shell/stop_signals.h"

namespace torvale::journal {

namespace {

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

const char* LogName(LogCode code) { return code == LogCode::Races ? RACES_LOG : TICKETS_LOG; }
bool KnownLog(std::uint8_t code) {
  return code == static_cast<std::uint8_t>(LogCode::Races) ||
         code == static_cast<std::uint8_t>(LogCode::Tickets);
}

struct FileInfo {
  const char* name;
  int recordSize;
  int records;
};

bool Describe(FileCode code, FileInfo& info) {
  switch (code) {
    case FileCode::HorseRace:
      info = {HORSE_RACE_FILE, HORSE_RACE_RECORD_SIZE, HORSE_RECORDS};
      return true;
    case FileCode::Jockey:
      info = {JOCKEY_FILE, JOCKEY_RECORD_SIZE, JOCKEY_RECORDS};
      return true;
    case FileCode::Player:
      info = {PLAYER_FILE, PLAYER_RECORD_SIZE, PLAYER_RECORDS};
      return true;
    case FileCode::HorseCareer:
      info = {HORSE_CAREER_FILE, HORSE_CAREER_RECORD_SIZE, HORSE_RECORDS};
      return true;
  }
  return false;
}

WriteHook writeHook = nullptr;
int step = 0;
void Stepped() {
  ++step;
  if (writeHook != nullptr) writeHook(step);
}

std::string& Notice() {
  static std::string notice;
  return notice;
}

std::filesystem::path JournalPath() { return DataFolder() / JOURNAL_FILE; }

// Enough to tell a journal that is whole from one whose end is zeros or an
// older journal's bytes, and one set from another.
using files::Digest;

void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
int Get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
// Little-endian numbers of `bytes` bytes.
void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k)
    out.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
}
std::uint64_t GetLittle(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int k = 0; k < bytes; ++k)
    v |= static_cast<std::uint64_t>(p[k]) << (8 * k);
  return v;
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) { PutLittle(out, v, 4); }
std::uint32_t Get32(const std::uint8_t* p) { return static_cast<std::uint32_t>(GetLittle(p, 4)); }
void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) { PutLittle(out, v, 8); }
std::uint64_t Get64(const std::uint8_t* p) { return GetLittle(p, 8); }

// The record files as they are now, each opened once for reading.
class RecordsOnDisk {
 public:
  RecordsOnDisk() = default;
  RecordsOnDisk(const RecordsOnDisk&) = delete;
  RecordsOnDisk& operator=(const RecordsOnDisk&) = delete;
  ~RecordsOnDisk() {
    for (const Open& o : open_)
      ::close(o.fd);
  }

  // The record's bytes; false when the file ends before it.
  bool Read(FileCode code, int recordNo, std::vector<std::uint8_t>& bytes) {
    FileInfo info{};
    Describe(code, info);
    const Open& o = FileFor(code, info.name);
    bytes.assign(static_cast<std::size_t>(info.recordSize), 0);
    return ReadAt(o.fd, o.path, static_cast<off_t>(recordNo) * info.recordSize, bytes);
  }

  // The digest of the whole permanent horse file, which no game changes:
  // what this set is.
  std::uint64_t SetDigest() {
    const std::filesystem::path path = DataFilePath(HORSE_PERMANENT_FILE);
    const int fd = fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) FailFile(path.string(), "open", errno);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(HORSE_RECORDS) *
                                    HORSE_PERMANENT_RECORD_SIZE);
    const bool whole = ReadAt(fd, path, 0, bytes);
    ::close(fd);
    if (!whole) FailFile(path.string(), "read (it is too short)", 0);
    return Digest(bytes.data(), bytes.size());
  }

 private:
  struct Open {
    FileCode file;
    std::filesystem::path path;
    int fd;
  };

  const Open& FileFor(FileCode code, const char* name) {
    for (const Open& o : open_) {
      if (o.file == code) return o;
    }
    std::filesystem::path path = DataFilePath(name);
    const int fd = fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) FailFile(path.string(), "open", errno);
    open_.push_back({code, path, fd});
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
LogNow LookAtLog(LogCode code) {
  LogNow now{DataFilePath(LogName(code))};
  struct stat info {};
  if (::stat(now.path.c_str(), &info) != 0) {
    if (errno == ENOENT) return now;
    FailFile(now.path.string(), "look at", errno);
  }
  if (!S_ISREG(info.st_mode)) {
    FailFile(now.path.string(), "append to", S_ISDIR(info.st_mode) ? EISDIR : EINVAL,
             "The race log must be a regular file.");
  }
  now.there = true;
  now.length = static_cast<std::uint64_t>(info.st_size);
  return now;
}

Header HeaderFor(const Point& point, const std::vector<Entry>& entries,
                 const std::vector<LogLines>& logs) {
  Header h;
  for (const LogLines& l : logs) {
    if (l.lines.empty()) continue;
    const LogNow now = LookAtLog(l.log);
    LogPart part{l.log, now.length, {}};
    if (now.length == 0) part.bytes.assign(l.header.begin(), l.header.end());
    part.bytes.insert(part.bytes.end(), l.lines.begin(), l.lines.end());
    if (part.bytes.size() > LARGEST_LOG_PART)
      throw FatalError(std::string("the lines of ") + LogName(l.log) +
                       " for one race are too long");
    h.logs.push_back(std::move(part));
  }
  RecordsOnDisk disk;
  const SetPoint now = CurrentSetPoint();
  h.set = now.set;
  h.settings = now.settings;
  h.point = point;
  std::vector<std::uint8_t> bytes;
  for (const Entry& e : entries) {
    if (!disk.Read(e.file, e.recordNo, bytes)) {
      FileInfo info{};
      Describe(e.file, info);
      FailFile(DataFilePath(info.name).string(),
               "read record " + std::to_string(e.recordNo) + " (the file is too short) of", 0);
    }
    h.before.push_back(bytes);
  }
  return h;
}

void WriteAll(int fd, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  if (fileops::WriteAll(fd, bytes.data(), bytes.size()) != 0)
    FailFile(path.string(), "write", errno);
}

// A new or removed journal is only durable once its folder is flushed.
void FlushFolder() {
  const int dir = fileops::Open(DataFolder().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0) FailFile(DataFolder().string(), "open the folder", errno);
  const int rc = fileops::Fsync(dir);
  const int err = errno;
  ::close(dir);
  if (rc != 0 && err != EINVAL) FailFile(DataFolder().string(), "flush the folder", err);
}

// A journal is always a file of its own: whatever is in its place (an old
// journal, a link planted there) goes, and nothing is ever written through
// a link.
int CreateJournal(const std::filesystem::path& path) {
  const int fd = fileops::CreateFreshFile(path.c_str());
  if (fd < 0) FailFile(path.string(), "create", errno);
  return fd;
}

void WriteJournal(const Header& h, const std::vector<Entry>& entries) {
  const std::filesystem::path path = JournalPath();
  const int fd = CreateJournal(path);
  std::vector<std::uint8_t> all(MAGIC, MAGIC + 4);
  Put64(all, h.set);
  all.insert(all.end(), h.settings.begin(), h.settings.end());
  Put16(all, h.point.day);
  Put16(all, h.point.race);
  Put16(all, static_cast<int>(entries.size()));
  WriteAll(fd, path, all);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    std::vector<std::uint8_t> part;
    part.push_back(static_cast<std::uint8_t>(e.file));
    Put16(part, e.recordNo);
    Put16(part, static_cast<int>(e.bytes.size()));
    part.insert(part.end(), h.before[i].begin(), h.before[i].end());
    part.insert(part.end(), e.bytes.begin(), e.bytes.end());
    WriteAll(fd, path, part);
    all.insert(all.end(), part.begin(), part.end());
    Stepped();
  }
  // The count of log parts goes with the first part, or with the closing
  // mark when there is none, so that a change without logs makes the writes
  // it always made.
  std::vector<std::uint8_t> count;
  Put16(count, static_cast<int>(h.logs.size()));
  for (const LogPart& l : h.logs) {
    std::vector<std::uint8_t> part = std::move(count);
    count.clear();
    part.push_back(static_cast<std::uint8_t>(l.log));
    Put64(part, l.length);
    Put32(part, static_cast<std::uint32_t>(l.bytes.size()));
    part.insert(part.end(), l.bytes.begin(), l.bytes.end());
    WriteAll(fd, path, part);
    all.insert(all.end(), part.begin(), part.end());
    Stepped();
  }
  all.insert(all.end(), count.begin(), count.end());
  std::vector<std::uint8_t> done = count;
  done.insert(done.end(), DONE, DONE + 4);
  Put64(done, Digest(all.data(), all.size()));
  WriteAll(fd, path, done);
  if (fileops::Fsync(fd) != 0 && errno != EINVAL) FailFile(path.string(), "flush", errno);
  if (::close(fd) != 0) FailFile(path.string(), "close", errno);
  FlushFolder();
  Stepped();
}

// The header and entries of a whole journal; false for one that was cut
// off or is not a journal of ours.
bool ParseJournal(const std::vector<std::uint8_t>& b, Header& h, std::vector<Entry>& entries) {
  if (b.size() < HEADER_SIZE + TRAILER_SIZE) return false;
  const bool withLogs = std::equal(MAGIC, MAGIC + 4, b.begin());
  if (!withLogs && !std::equal(MAGIC_WITHOUT_LOGS, MAGIC_WITHOUT_LOGS + 4, b.begin())) return false;
  h.set = Get64(&b[4]);
  std::copy_n(b.begin() + 12, SETTINGS_RECORD_SIZE, h.settings.begin());
  std::size_t at = 12 + SETTINGS_RECORD_SIZE;
  h.point.day = Get16(&b[at]);
  h.point.race = Get16(&b[at + 2]);
  const int count = Get16(&b[at + 4]);
  at += 6;
  for (int i = 0; i < count; ++i) {
    if (at + ENTRY_HEAD_SIZE > b.size()) return false;
    Entry e{static_cast<FileCode>(b[at]), Get16(&b[at + 1]), {}};
    const int size = Get16(&b[at + 3]);
    FileInfo info{};
    if (!Describe(e.file, info) || size != info.recordSize || e.recordNo >= info.records)
      return false;
    at += ENTRY_HEAD_SIZE;
    if (at + 2 * static_cast<std::size_t>(size) > b.size()) return false;
    h.before.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at),
                          b.begin() + static_cast<std::ptrdiff_t>(at) + size);
    at += static_cast<std::size_t>(size);
    e.bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                   b.begin() + static_cast<std::ptrdiff_t>(at) + size);
    at += static_cast<std::size_t>(size);
    entries.push_back(std::move(e));
  }
  if (withLogs) {
    if (at + LOG_COUNT_SIZE > b.size()) return false;
    const int logs = Get16(&b[at]);
    at += LOG_COUNT_SIZE;
    if (logs > LOGS) return false;
    for (int i = 0; i < logs; ++i) {
      if (at + LOG_HEAD_SIZE > b.size() || !KnownLog(b[at])) return false;
      LogPart part{static_cast<LogCode>(b[at]), Get64(&b[at + 1]), {}};
      const std::size_t size = Get32(&b[at + 9]);
      at += LOG_HEAD_SIZE;
      if (size > LARGEST_LOG_PART || at + size > b.size()) return false;
      part.bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + size));
      at += size;
      h.logs.push_back(std::move(part));
    }
  }
  if (b.size() != at + TRAILER_SIZE ||
      !std::equal(DONE, DONE + 4, b.begin() + static_cast<std::ptrdiff_t>(at)))
    return false;
  return Get64(&b[at + 4]) == Digest(b.data(), at);
}

// True when the folder is where the journal was written: the same settings
// record, and every byte of every record it changes either still as it was
// or already as the journal makes it (a kill while it was applied leaves
// records new, old, or cut between the two).
bool AtItsPoint(const Header& h, const std::vector<Entry>& entries) {
  if (EncodeSettings(ReadSettings()) != h.settings) return false;
  RecordsOnDisk disk;
  std::vector<std::uint8_t> now;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (!disk.Read(e.file, e.recordNo, now)) return false;
    for (std::size_t k = 0; k < now.size(); ++k) {
      if (now[k] == h.before[i][k]) continue;
      // A record the journal changes twice may hold either change.
      const bool written = std::any_of(entries.begin(), entries.end(), [&](const Entry& other) {
        return other.file == e.file && other.recordNo == e.recordNo && other.bytes[k] == now[k];
      });
      if (!written) return false;
    }
  }
  // A log holds what it held, then at most the journal's lines (a kill
  // while they were written leaves some of them). A log cut shorter since,
  // or gone, takes the lines at its end.
  for (const LogPart& l : h.logs) {
    const LogNow log = LookAtLog(l.log);
    if (!log.there || log.length <= l.length) continue;
    if (log.length > l.length + l.bytes.size()) return false;
    const int fd = fileops::Open(log.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) FailFile(log.path.string(), "open", errno);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(log.length - l.length));
    const ssize_t got =
        fileops::PreadUpTo(fd, tail.data(), tail.size(), static_cast<off_t>(l.length));
    if (got < 0 || static_cast<std::size_t>(got) < tail.size()) {
      const int err = got < 0 ? errno : EIO;
      ::close(fd);
      FailFile(log.path.string(), "read", err);
    }
    ::close(fd);
    if (!std::equal(tail.begin(), tail.end(), l.bytes.begin())) return false;
  }
  return true;
}

// A record file or a log opened to be written in place: never waited on,
// and refused when something else than a regular file took its place.
int OpenRegularForWriting(const std::filesystem::path& path) {
  struct stat info {};
  const int fd = fileops::OpenWithoutWaiting(path.c_str(), O_RDWR, info);
  if (fd < 0) FailFile(path.string(), "open for writing", errno);
  if (const char* notAFile = fileops::NotARegularFile(info)) {
    ::close(fd);
    FailFileBecause(path.string(), "open for writing", notAFile);
  }
  return fd;
}

// Writes every entry in place, in order, then flushes and closes each file.
void Apply(const std::vector<Entry>& entries) {
  struct Open {
    FileCode file;
    std::filesystem::path path;
    int fd;
  };
  std::vector<Open> open;
  open.reserve(4);
  auto fdFor = [&](FileCode code) -> const Open& {
    for (const Open& o : open) {
      if (o.file == code) return o;
    }
    FileInfo info{};
    Describe(code, info);
    std::filesystem::path path = DataFilePath(info.name);
    const int fd = OpenRegularForWriting(path);
    open.push_back({code, path, fd});
    return open.back();
  };
  try {
    for (const Entry& e : entries) {
      const Open& o = fdFor(e.file);
      const off_t offset = static_cast<off_t>(e.recordNo) * static_cast<off_t>(e.bytes.size());
      if (fileops::PwriteAll(o.fd, e.bytes.data(), e.bytes.size(), offset) != 0)
        FailFile(o.path.string(), "write record " + std::to_string(e.recordNo) + " of", errno);
      Stepped();
    }
    for (Open& o : open) {
      if (fileops::Fsync(o.fd) != 0 && errno != EINVAL) FailFile(o.path.string(), "flush", errno);
      const int fd = o.fd;
      o.fd = -1;
      if (::close(fd) != 0) FailFile(o.path.string(), "close", errno);
    }
  } catch (...) {
    for (const Open& o : open) {
      if (o.fd >= 0) ::close(o.fd);
    }
    throw;
  }
}

// Puts each log's lines at the length it had, cutting off whatever a cut
// off change left after it, and flushes it. A log made here is new:
// nothing that held its name is written through.
void ApplyLogs(const std::vector<LogPart>& logs) {
  for (const LogPart& l : logs) {
    const LogNow now = LookAtLog(l.log);
    const int fd = now.there ? OpenRegularForWriting(now.path)
                             : fileops::CreateFreshFile(now.path.c_str(), O_RDWR);
    if (fd < 0) FailFile(now.path.string(), "create", errno);
    struct Closer {
      int fd;
      ~Closer() {
        if (fd >= 0) ::close(fd);
      }
    } closer{fd};
    const std::uint64_t at = std::min(now.length, l.length);
    if (now.length > at && fileops::Ftruncate(fd, static_cast<off_t>(at)) != 0)
      FailFile(now.path.string(), "write (cut back)", errno);
    if (fileops::PwriteAll(fd, l.bytes.data(), l.bytes.size(), static_cast<off_t>(at)) != 0)
      FailFile(now.path.string(), "write", errno);
    Stepped();
    if (fileops::Fsync(fd) != 0 && errno != EINVAL) FailFile(now.path.string(), "flush", errno);
    closer.fd = -1;
    if (::close(fd) != 0) FailFile(now.path.string(), "close", errno);
  }
}

void RemoveJournal(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailFile(path.string(), "remove", errno);
  FlushFolder();
}

// A set raced in memory is put on disk whole, once, by whoever made it; its
// records need no journal, and nothing of them may reach the folder.
template <class Bytes>
Bytes Whole(const Entry& e) {
  Bytes b{};
  std::copy_n(e.bytes.begin(), std::min(e.bytes.size(), b.size()), b.begin());
  return b;
}

void ApplyInMemory(const std::vector<Entry>& entries, const std::vector<LogLines>& logs) {
  for (const LogLines& l : logs) {
    if (!l.lines.empty()) AppendToImage(LogName(l.log), l.header, l.lines);
  }
  for (const Entry& e : entries) {
    switch (e.file) {
      case FileCode::HorseRace:
        WriteHorseRace(e.recordNo, DecodeHorseRace(Whole<HorseRaceBytes>(e)));
        break;
      case FileCode::Jockey:
        WriteJockey(e.recordNo, DecodeJockey(Whole<JockeyBytes>(e)));
        break;
      case FileCode::Player:
        WritePlayer(e.recordNo, DecodePlayer(Whole<PlayerBytes>(e)));
        break;
      case FileCode::HorseCareer:
        WriteHorseCareer(e.recordNo, DecodeHorseCareer(Whole<HorseCareerBytes>(e)));
        break;
    }
  }
}

// The journal under its own name, or under that name in another case (as a
// copy from a disk that knows no case leaves it); empty when there is none.
// Links are found, not followed.
std::filesystem::path FoundJournal() {
  const std::filesystem::path exact = JournalPath();
  struct stat info {};
  if (::lstat(exact.c_str(), &info) == 0) return exact;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == exact.filename().string().size() &&
        std::equal(name.begin(), name.end(), JOURNAL_FILE, [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == b;
        })) {
      return entry.path();
    }
  }
  return {};
}

// Moves what was found under the journal's name out of the way, under a
// name that says why, and keeps what the player is to be told. A rename
// moves a link itself, never what it points to.
void SetAside(const std::filesystem::path& path, const std::string& suffix,
              const std::string& why) {
  std::filesystem::path aside;
  for (int n = 1;; ++n) {
    aside = path;
    aside += "." + suffix + (n > 1 ? "-" + std::to_string(n) : std::string());
    struct stat info {};
    if (::lstat(aside.c_str(), &info) != 0 && errno == ENOENT) break;
    if (n == 1000) FailFile(path.string(), "find a free name to set aside", EEXIST);
  }
  if (fileops::Rename(path.c_str(), aside.c_str()) != 0)
    FailFile(path.string(), "set aside (rename to " + aside.string() + ")", errno);
  FlushFolder();
  std::string& notice = Notice();
  if (!notice.empty()) notice += "\n";
  notice += path.string() + " was not applied: " + why + ". It is kept as " + aside.string() + ".";
}

std::string PointText(const Point& p) {
  const std::string day = "day " + std::to_string(p.day);
  return p.race == 0 ? "the registration of " + day
                     : "race " + std::to_string(p.race) + " of " + day;
}

// Reads what was found under the journal's name, without waiting on it and
// never more than a journal can be, and applies it when it is a whole
// journal of this set at this point. True when it was applied.
bool RecoverFrom(const std::filesystem::path& path) {
  const int fd =
      fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return false;
    if (err == ELOOP) {
      SetAside(path, "not-a-file", "it is a link, and the game never follows one there");
      return false;
    }
    if (err == ENXIO || err == EOPNOTSUPP) {
      SetAside(path, "not-a-file", "it is not a regular file");
      return false;
    }
    FailFile(path.string(), "open", err);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int err = errno;
    ::close(fd);
    FailFile(path.string(), "look at", err);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    SetAside(path, "not-a-file",
             S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
    return false;
  }
  const std::size_t largest = LargestJournal();
  std::vector<std::uint8_t> bytes;
  bool tooLarge = static_cast<unsigned long long>(info.st_size) > largest;
  if (!tooLarge) {
    // One byte past the largest tells a file that grew since it was looked
    // at.
    bytes.resize(largest + 1);
    const ssize_t got = fileops::ReadUpTo(fd, bytes.data(), bytes.size());
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      FailFile(path.string(), "read", err);
    }
    bytes.resize(static_cast<std::size_t>(got));
    tooLarge = bytes.size() > largest;
  }
  ::close(fd);
  if (tooLarge) {
    SetAside(
        path, "too-large",
        "it is larger than any journal the game writes (" + std::to_string(largest) + " bytes)");
    return false;
  }

  Header h;
  std::vector<Entry> entries;
  if (!ParseJournal(bytes, h, entries)) {
    // Cut off while it was written: the files never saw any of it.
    RemoveJournal(path);
    return false;
  }
  if (h.set != RecordsOnDisk().SetDigest()) {
    SetAside(path, "foreign-set",
             "it records " + PointText(h.point) + " of another data set, not of this one");
    return false;
  }
  if (!AtItsPoint(h, entries)) {
    SetAside(path, "foreign-point",
             "it records " + PointText(h.point) +
                 ", and this set is no longer where that journal was written");
    return false;
  }
  StopSignalsHeld held;
  step = 0;
  Apply(entries);
  ApplyLogs(h.logs);
  RemoveJournal(path);
  return true;
}

}  // namespace

std::size_t LargestJournal() {
  // Each record twice: as it was and as it is to be.
  constexpr std::size_t PER_HORSE =
      3 * ENTRY_HEAD_SIZE +
      2 * (HORSE_RACE_RECORD_SIZE + JOCKEY_RECORD_SIZE + HORSE_CAREER_RECORD_SIZE);
  constexpr std::size_t PER_PLAYER = ENTRY_HEAD_SIZE + 2 * PLAYER_RECORD_SIZE;
  return HEADER_SIZE + FIELD_SIZE * PER_HORSE + MAX_PLAYERS * PER_PLAYER + LOG_COUNT_SIZE +
         LOGS * (LOG_HEAD_SIZE + LARGEST_LOG_PART) + TRAILER_SIZE;
}

SetPoint CurrentSetPoint() { return {RecordsOnDisk().SetDigest(), EncodeSettings(ReadSettings())}; }

void SetWriteHook(WriteHook hook) { writeHook = hook; }

void Commit(const Point& point, const std::vector<Entry>& entries,
            const std::vector<LogLines>& logs) {
  if (DataImagesInUse()) {
    ApplyInMemory(entries, logs);
    return;
  }
  // Where the change belongs is read first: reading holds nothing back.
  const Header header = HeaderFor(point, entries, logs);
  StopSignalsHeld held;
  step = 0;
  WriteJournal(header, entries);
  Apply(entries);
  ApplyLogs(header.logs);
  RemoveJournal(JournalPath());
  Stepped();
}

bool Recover() {
  Notice().clear();
  bool applied = false;
  // Each pass applies, drops or sets aside what it found, so none is found
  // twice.
  for (std::filesystem::path path = FoundJournal(); !path.empty(); path = FoundJournal())
    applied = RecoverFrom(path) || applied;
  return applied;
}

std::filesystem::path Pending() { return FoundJournal(); }

std::string SetAsideNotice() { return Notice(); }

}  // namespace torvale::journal

// The post-race journal: written and flushed first, applied in place, then
// removed; replayed at start when complete, dropped when not.
#include "settlement/journal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "data/data_files.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale::journal {

namespace {

// "TVJ1", the number of entries; each entry: its file code, the record
// number and the record's size (16 bits each), the record; then "DONE" and
// a checksum of everything before it. A journal that does not end exactly
// there, with that checksum, was cut off while it was written.
constexpr std::uint8_t MAGIC[4] = {'T', 'V', 'J', '1'};
constexpr std::uint8_t DONE[4] = {'D', 'O', 'N', 'E'};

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

std::filesystem::path JournalPath() { return DataFolder() / JOURNAL_FILE; }

// FNV-1a: enough to tell a journal that is whole from one whose end is
// zeros or an older journal's bytes.
std::uint32_t Checksum(const std::uint8_t* bytes, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= bytes[i];
    h *= 16777619u;
  }
  return h;
}

void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
int Get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// Ctrl-C, SIGTERM and SIGHUP wait while the files are being changed; they
// arrive (to the terminal's handlers, or with their default action) as
// soon as the change is whole.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &stop, &previous_);
  }
  ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void WriteAll(int fd, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = fileops::Write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) FailFile(path.string(), "write", errno);
    put += static_cast<std::size_t>(n);
  }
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

void WriteJournal(const std::vector<Entry>& entries) {
  const std::filesystem::path path = JournalPath();
  const int fd = fileops::Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) FailFile(path.string(), "create", errno);
  std::vector<std::uint8_t> all(MAGIC, MAGIC + 4);
  Put16(all, static_cast<int>(entries.size()));
  WriteAll(fd, path, all);
  for (const Entry& e : entries) {
    std::vector<std::uint8_t> part;
    part.push_back(static_cast<std::uint8_t>(e.file));
    Put16(part, e.recordNo);
    Put16(part, static_cast<int>(e.bytes.size()));
    part.insert(part.end(), e.bytes.begin(), e.bytes.end());
    WriteAll(fd, path, part);
    all.insert(all.end(), part.begin(), part.end());
    Stepped();
  }
  std::vector<std::uint8_t> done(DONE, DONE + 4);
  const std::uint32_t sum = Checksum(all.data(), all.size());
  for (int shift = 0; shift < 32; shift += 8)
    done.push_back(static_cast<std::uint8_t>((sum >> shift) & 0xFF));
  WriteAll(fd, path, done);
  if (fileops::Fsync(fd) != 0 && errno != EINVAL) FailFile(path.string(), "flush", errno);
  if (::close(fd) != 0) FailFile(path.string(), "close", errno);
  FlushFolder();
  Stepped();
}

// The entries of a whole journal; false for one that was cut off or is not
// a journal of ours.
bool ParseJournal(const std::vector<std::uint8_t>& b, std::vector<Entry>& entries) {
  if (b.size() < 6 + 8 || !std::equal(MAGIC, MAGIC + 4, b.begin())) return false;
  const int count = Get16(&b[4]);
  std::size_t at = 6;
  for (int i = 0; i < count; ++i) {
    if (at + 5 > b.size()) return false;
    Entry e{static_cast<FileCode>(b[at]), Get16(&b[at + 1]), {}};
    const int size = Get16(&b[at + 3]);
    FileInfo info{};
    if (!Describe(e.file, info) || size != info.recordSize || e.recordNo >= info.records)
      return false;
    at += 5;
    if (at + static_cast<std::size_t>(size) > b.size()) return false;
    e.bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                   b.begin() + static_cast<std::ptrdiff_t>(at) + size);
    at += static_cast<std::size_t>(size);
    entries.push_back(std::move(e));
  }
  if (b.size() != at + 8 ||
      !std::equal(DONE, DONE + 4, b.begin() + static_cast<std::ptrdiff_t>(at)))
    return false;
  std::uint32_t sum = 0;
  for (int k = 0; k < 4; ++k)
    sum |= static_cast<std::uint32_t>(b[at + 4 + static_cast<std::size_t>(k)]) << (8 * k);
  return sum == Checksum(b.data(), at);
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
    const int fd = fileops::Open(path.c_str(), O_RDWR);
    if (fd < 0) FailFile(path.string(), "open for writing", errno);
    open.push_back({code, path, fd});
    return open.back();
  };
  try {
    for (const Entry& e : entries) {
      const Open& o = fdFor(e.file);
      const off_t offset = static_cast<off_t>(e.recordNo) * static_cast<off_t>(e.bytes.size());
      std::size_t put = 0;
      while (put < e.bytes.size()) {
        const ssize_t n = fileops::Pwrite(o.fd, e.bytes.data() + put, e.bytes.size() - put,
                                          offset + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          FailFile(o.path.string(), "write record " + std::to_string(e.recordNo) + " of", errno);
        }
        put += static_cast<std::size_t>(n);
      }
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

void RemoveJournal() {
  const std::filesystem::path path = JournalPath();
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

void ApplyInMemory(const std::vector<Entry>& entries) {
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

}  // namespace

void SetWriteHook(WriteHook hook) { writeHook = hook; }

void Commit(const std::vector<Entry>& entries) {
  if (DataImagesInUse()) {
    ApplyInMemory(entries);
    return;
  }
  StopSignalsHeld held;
  step = 0;
  WriteJournal(entries);
  Apply(entries);
  RemoveJournal();
  Stepped();
}

bool Recover() {
  const std::filesystem::path path = JournalPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  StopSignalsHeld held;
  std::vector<std::uint8_t> bytes;
  {
    const int fd = fileops::Open(path.c_str(), O_RDONLY);
    if (fd < 0) FailFile(path.string(), "open", errno);
    std::uint8_t buffer[4096];
    for (;;) {
      const ssize_t n = fileops::Read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        ::close(fd);
        FailFile(path.string(), "read", err);
      }
      if (n == 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
  }
  std::vector<Entry> entries;
  const bool whole = ParseJournal(bytes, entries);
  step = 0;
  if (whole) Apply(entries);
  RemoveJournal();
  return whole;
}

}  // namespace torvale::journal

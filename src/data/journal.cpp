// The journal's format and the applying of a change: written and flushed
// first (journal_write.cpp), applied in place, then removed; replayed at
// start when it is whole and of this set at this point (journal_recovery.cpp).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "data/journal_internal.h"

namespace torvale::journal {

const char* LogName(LogCode code) { return code == LogCode::Races ? RACES_LOG : TICKETS_LOG; }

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
    case FileCode::LiveTickets:
      info = {LIVE_TICKETS_FILE, LIVE_TICKETS_RECORD_SIZE, 1};
      return true;
  }
  return false;
}

namespace {
WriteHook writeHook = nullptr;
int step = 0;
}  // namespace

void Stepped() {
  ++step;
  if (writeHook != nullptr) writeHook(step);
}

void StartSteps() { step = 0; }

std::filesystem::path JournalPath() { return DataFolder() / JOURNAL_FILE; }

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

// A new or removed journal is only durable once its folder is flushed.
void FlushFolder() {
  int rc = 0;
  int err = 0;
  {
    const Fd dir(fileops::Open(DataFolder().c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.get() < 0) FailFile(DataFolder().string(), "open the folder", errno);
    rc = fileops::Fsync(dir.get());
    err = errno;
  }
  if (rc != 0 && err != EINVAL) FailFile(DataFolder().string(), "flush the folder", err);
}

namespace {

// A record file or a log opened to be written in place: never waited on,
// and refused when something else than a regular file took its place.
Fd OpenRegularForWriting(const std::filesystem::path& path) {
  struct stat info {};
  Fd fd(fileops::OpenWithoutWaiting(path.c_str(), O_RDWR, info));
  if (fd.get() < 0) FailFile(path.string(), "open for writing", errno);
  if (const char* notAFile = fileops::NotARegularFile(info))
    FailFileBecause(path.string(), "open for writing", notAFile);
  return fd;
}

}  // namespace

void Apply(const std::vector<Entry>& entries) {
  struct Open {
    FileCode file;
    std::filesystem::path path;
    Fd fd;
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
    open.push_back({code, path, OpenRegularForWriting(path)});
    return open.back();
  };
  for (const Entry& e : entries) {
    const Open& o = fdFor(e.file);
    const off_t offset = static_cast<off_t>(e.recordNo) * static_cast<off_t>(e.bytes.size());
    if (fileops::PwriteAll(o.fd.get(), e.bytes.data(), e.bytes.size(), offset) != 0)
      FailFile(o.path.string(), "write record " + std::to_string(e.recordNo) + " of", errno);
    Stepped();
  }
  for (Open& o : open) {
    if (fileops::Fsync(o.fd.get()) != 0 && errno != EINVAL)
      FailFile(o.path.string(), "flush", errno);
    o.fd.Close(o.path);
  }
}

// A log made here is new: nothing that held its name is written through.
void ApplyLogs(const std::vector<LogPart>& logs) {
  for (const LogPart& l : logs) {
    const LogNow now = LookAtLog(l.log);
    Fd log = now.there ? OpenRegularForWriting(now.path)
                       : Fd(fileops::CreateFreshFile(now.path.c_str(), O_RDWR));
    if (log.get() < 0) FailFile(now.path.string(), "create", errno);
    const int fd = log.get();
    const std::uint64_t at = std::min(now.length, l.length);
    if (now.length > at && fileops::Ftruncate(fd, static_cast<off_t>(at)) != 0)
      FailFile(now.path.string(), "write (cut back)", errno);
    if (fileops::PwriteAll(fd, l.bytes.data(), l.bytes.size(), static_cast<off_t>(at)) != 0)
      FailFile(now.path.string(), "write", errno);
    Stepped();
    if (fileops::Fsync(fd) != 0 && errno != EINVAL) FailFile(now.path.string(), "flush", errno);
    log.Close(now.path);
  }
}

void RemoveJournal(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailFile(path.string(), "remove", errno);
  FlushFolder();
}

std::size_t LargestJournal() {
  // Each record twice: as it was and as it is to be.
  constexpr std::size_t PER_HORSE =
      3 * ENTRY_HEAD_SIZE +
      2 * (HORSE_RACE_RECORD_SIZE + JOCKEY_RECORD_SIZE + HORSE_CAREER_RECORD_SIZE);
  constexpr std::size_t PER_PLAYER = ENTRY_HEAD_SIZE + 2 * PLAYER_RECORD_SIZE;
  constexpr std::size_t LIVE = ENTRY_HEAD_SIZE + 2 * LIVE_TICKETS_RECORD_SIZE;
  return HEADER_SIZE + FIELD_SIZE * PER_HORSE + MAX_PLAYERS * PER_PLAYER + LIVE + LOG_COUNT_SIZE +
         LOGS * (LOG_HEAD_SIZE + LARGEST_LOG_PART) + TRAILER_SIZE;
}

SetPoint CurrentSetPoint() { return {RecordsOnDisk().SetDigest(), EncodeSettings(ReadSettings())}; }

void SetWriteHook(WriteHook hook) { writeHook = hook; }

}  // namespace torvale::journal

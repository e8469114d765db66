// A change of records made now: where it belongs read first, then the
// journal written and flushed, the change applied in place and the journal
// removed; or, for a set raced in memory, the change made there.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "data/journal_internal.h"
#include "shell/stop_signals.h"

namespace torvale::journal {

namespace {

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

// A journal is always a file of its own: whatever is in its place (an old
// journal, a link planted there) goes, and nothing is ever written through
// a link.
Fd CreateJournal(const std::filesystem::path& path) {
  Fd fd(fileops::CreateFreshFile(path.c_str()));
  if (fd.get() < 0) FailFile(path.string(), "create", errno);
  return fd;
}

void WriteJournal(const Header& h, const std::vector<Entry>& entries) {
  const std::filesystem::path path = JournalPath();
  Fd journal = CreateJournal(path);
  const int fd = journal.get();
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
  journal.Close(path);
  FlushFolder();
  Stepped();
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
      case FileCode::LiveTickets:
        break;  // a set raced in memory keeps no tickets across a stop
    }
  }
}

}  // namespace

void Commit(const Point& point, const std::vector<Entry>& entries,
            const std::vector<LogLines>& logs) {
  if (DataImagesInUse()) {
    ApplyInMemory(entries, logs);
    return;
  }
  // Where the change belongs is read first: reading holds nothing back.
  const Header header = HeaderFor(point, entries, logs);
  StopSignalsHeld held;
  StartSteps();
  WriteJournal(header, entries);
  Apply(entries);
  ApplyLogs(header.logs);
  RemoveJournal(JournalPath());
  Stepped();
}

}  // namespace torvale::journal

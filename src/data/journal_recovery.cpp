// The start-of-day recovery: what is found under the journal's name is
// applied when it is a whole journal of this set at this point, dropped
// when it was cut off while written, and set aside when it is anything else.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "data/journal_internal.h"
#include "shell/stop_signals.h"

namespace torvale::journal {

namespace {

bool KnownLog(std::uint8_t code) {
  return code == static_cast<std::uint8_t>(LogCode::Races) ||
         code == static_cast<std::uint8_t>(LogCode::Tickets);
}

std::string& Notice() {
  static std::string notice;
  return notice;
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
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(log.length - l.length));
    {
      const Fd fd(fileops::Open(log.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (fd.get() < 0) FailFile(log.path.string(), "open", errno);
      const ssize_t got =
          fileops::PreadUpTo(fd.get(), tail.data(), tail.size(), static_cast<off_t>(l.length));
      if (got < 0 || static_cast<std::size_t>(got) < tail.size())
        FailFile(log.path.string(), "read", got < 0 ? errno : EIO);
    }
    if (!std::equal(tail.begin(), tail.end(), l.bytes.begin())) return false;
  }
  return true;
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
  Fd fd(fileops::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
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
  if (::fstat(fd.get(), &info) != 0) FailFile(path.string(), "look at", errno);
  if (!S_ISREG(info.st_mode)) {
    fd.Drop();  // closed before it is set aside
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
    const ssize_t got = fileops::ReadUpTo(fd.get(), bytes.data(), bytes.size());
    if (got < 0) FailFile(path.string(), "read", errno);
    bytes.resize(static_cast<std::size_t>(got));
    tooLarge = bytes.size() > largest;
  }
  fd.Drop();  // read: closed before anything is set aside or applied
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
  StartSteps();
  Apply(entries);
  ApplyLogs(h.logs);
  RemoveJournal(path);
  return true;
}

}  // namespace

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

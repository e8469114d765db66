// A new data set put in place through the list of its renames, and a
// stopped one finished or undone at the next start.
#include "data/new_set.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "data/data_files.h"
#include "data/file_access.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "shell/stop_signals.h"

namespace torvale::newset {

namespace {

namespace fs = std::filesystem;
using files::Digest;
using files::DIGEST_START;
using files::Shown;

// The list's first line, and the word of its closing line.
constexpr std::string_view LIST_HEAD = "torvale-newdata new set 1";
constexpr std::string_view LIST_END = "end";
// A list names a dozen files: anything far larger is none of ours.
constexpr std::size_t LARGEST_LIST = 1 << 14;
// The largest file of a set is the log of a long history (some ten
// megabytes for a thousand days): a file far larger is no file of the set.
constexpr off_t LARGEST_NEW_FILE = off_t{1} << 28;

StepHook stepHook = nullptr;
int step = 0;
void Stepped() {
  ++step;
  if (stepHook != nullptr) stepHook(step);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

struct Rename {
  std::string from;  // a temporary name in the folder
  std::string to;    // the name it takes
  std::uint64_t digest = 0;
};
struct Plan {
  std::vector<Rename> renames;
  std::vector<std::string> removals;
};

std::string Hex(std::uint64_t v) {
  std::ostringstream out;
  out << std::hex << v;
  return out.str();
}

std::string ListText(const Plan& plan) {
  std::string text = std::string(LIST_HEAD) + "\n";
  for (const Rename& r : plan.renames)
    text += "rename " + r.from + " " + r.to + " " + Hex(r.digest) + "\n";
  for (const std::string& name : plan.removals)
    text += "remove " + name + "\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return text + std::string(LIST_END) + " " + Hex(Digest(bytes, text.size())) + "\n";
}

// A name of a file in the folder itself, as the list may hold one.
bool PlainName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  return std::ranges::none_of(name, [](char c) {
    return c == '/' || c == '\0' || std::isspace(static_cast<unsigned char>(c));
  });
}

bool HeldSetName(std::string_view name) {
  return std::ranges::any_of(
      SET_NAMES, [&](const SetName& n) { return n.held && SameIgnoringCase(name, n.name); });
}

bool IsList(std::string_view name) { return SameIgnoringCase(name, NEW_SET_FILE); }

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

// What the folder holds under the list's name.
struct Found {
  enum State { Absent, Cut, Whole, Foreign } state = Absent;
  fs::path path;
  Plan plan;
  std::string why;  // of a foreign one
};

Found Foreign(const fs::path& path, const std::string& why) {
  return {Found::Foreign, path, {}, Shown(path) + " " + why};
}

// Whole lines of a whole list, checked: every name a plain one in the
// folder, every rename from a new file to a file of the set, every removal
// of what an old set leaves.
Found Parsed(const fs::path& path, const std::string& body) {
  Found found{Found::Whole, path, {}, {}};
  std::istringstream lines(body);
  std::string line;
  std::getline(lines, line);  // the head, already seen
  while (std::getline(lines, line)) {
    const std::vector<std::string> w = Words(line);
    std::uint64_t digest = 0;
    if (w.size() == 4 && w[0] == "rename" && PlainName(w[1]) && IsNewDataTempName(w[1]) &&
        PlainName(w[2]) && HeldSetName(w[2]) &&
        std::from_chars(w[3].data(), w[3].data() + w[3].size(), digest, 16).ec == std::errc{}) {
      found.plan.renames.push_back({w[1], w[2], digest});
    } else if (w.size() == 2 && w[0] == "remove" && PlainName(w[1]) && LeftOverOfAnOldSet(w[1]) &&
               !IsList(w[1])) {
      found.plan.removals.push_back(w[1]);
    } else {
      return Foreign(path, "holds a line that is none of torvale-newdata's: \"" + line + "\"");
    }
  }
  return found;
}

// A list without its closing line was cut while it was written, before
// anything was renamed: each new file it names so far is still there.
// Anything else is a list damaged after it was acted on.
Found CutOrForeign(const fs::path& path, const std::string& text) {
  std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> w = Words(line);
    struct stat info {};
    if (w.size() >= 2 && w[0] == "rename" && PlainName(w[1]) &&
        ::lstat((DataFolder() / w[1]).c_str(), &info) != 0) {
      return Foreign(path, "is damaged, and " + w[1] + " that it names is gone");
    }
  }
  return {Found::Cut, path, {}, {}};
}

Found ReadList() {
  const fs::path path = DataFilePath(NEW_SET_FILE);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    FailFile(Shown(path), "look at", errno);
  }
  if (!S_ISREG(info.st_mode)) return Foreign(path, "is not a file torvale-newdata wrote");
  if (info.st_size > static_cast<off_t>(LARGEST_LIST))
    return Foreign(path, "is larger than any list torvale-newdata writes");
  const int fd = fileops::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailFile(Shown(path), "open", errno);
  std::string text(LARGEST_LIST + 1, '\0');
  const ssize_t got = fileops::ReadUpTo(fd, text.data(), text.size());
  const int err = errno;
  ::close(fd);
  if (got < 0) FailFile(Shown(path), "read", err);
  text.resize(static_cast<std::size_t>(got));

  // A list cut while it was written was never acted on.
  const std::string head = std::string(LIST_HEAD) + "\n";
  const bool ours = text.size() < head.size() ? head.starts_with(text) : text.starts_with(head);
  if (!ours) return Foreign(path, "is no list of torvale-newdata's");
  const std::size_t endAt = text.rfind("\n" + std::string(LIST_END) + " ");
  if (endAt == std::string::npos || text.back() != '\n') return CutOrForeign(path, text);
  const std::string body = text.substr(0, endAt + 1);
  const std::string closing = text.substr(endAt + 1 + LIST_END.size() + 1);
  std::uint64_t digest = 0;
  const auto [rest, ec] =
      std::from_chars(closing.data(), closing.data() + closing.size() - 1, digest, 16);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
  if (ec != std::errc{} || rest != closing.data() + closing.size() - 1 ||
      digest != Digest(bytes, body.size())) {
    return CutOrForeign(path, text);
  }
  return Parsed(path, body);
}

// The bytes of the file at `path`, without following a link or waiting on
// a pipe; false when it is not there or is no regular file.
bool ReadWhole(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  const int fd = fileops::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= LARGEST_NEW_FILE;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t got = fileops::ReadUpTo(fd, bytes.data(), bytes.size());
    ok = got == static_cast<ssize_t>(bytes.size());
  }
  ::close(fd);
  return ok;
}

// Why a whole list cannot be finished, or nothing: every file it puts in
// place must be there, as a new file not yet renamed or in its place
// already, with the bytes it was written with.
std::string WhyNotFinished(const Plan& plan) {
  const fs::path& folder = DataFolder();
  for (const Rename& r : plan.renames) {
    struct stat info {};
    const bool pending = ::lstat((folder / r.from).c_str(), &info) == 0;
    const fs::path at = folder / (pending ? r.from : r.to);
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(at, bytes)) {
      return Shown(folder / r.to) + " of the new set is not there (nor " + Shown(folder / r.from) +
             ")";
    }
    if (Digest(bytes.data(), bytes.size()) != r.digest) {
      return Shown(at) + " is not the file torvale-newdata wrote" +
             (pending ? "" : ", and its new file " + Shown(folder / r.from) + " is gone");
    }
  }
  return {};
}

void FlushFolder(const fs::path& folder) {
  const int dir = fileops::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) FailFile(Shown(folder), "open the folder", errno);
  const int rc = fileops::Fsync(dir);
  const int err = errno;
  ::close(dir);
  if (rc != 0 && err != EINVAL) FailFile(Shown(folder), "flush the folder", err);
}

void Remove(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailFile(Shown(path), "remove", errno);
}

// The renames and removals of a whole list, then the list itself. Each
// step may be made again: a new file already renamed is in its place.
void Apply(const Plan& plan, const fs::path& list) {
  const fs::path& folder = DataFolder();
  for (const Rename& r : plan.renames) {
    const fs::path from = folder / r.from;
    const fs::path to = folder / r.to;
    struct stat info {};
    if (::lstat(from.c_str(), &info) == 0) {
      if (fileops::Rename(from.c_str(), to.c_str()) != 0) {
        FailFile(Shown(from) + " to " + Shown(to), "rename", errno,
                 "The new set is not yet in place: the next start of the game or of "
                 "torvale-newdata in " +
                     Shown(folder) + " puts it there.");
      }
    }
    Stepped();
  }
  for (const std::string& name : plan.removals) {
    Remove(folder / name);
    Stepped();
  }
  FlushFolder(folder);
  Remove(list);
  Stepped();
  FlushFolder(folder);
}

// Names of the folder, but for folders (nothing of the game's).
template <class Keep>
std::vector<std::string> NamesWhere(Keep keep) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(DataFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!keep(name)) continue;
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) continue;
    names.push_back(name);
  }
  return names;
}

// The new files of a stopped run, and a list that was cut: the old set
// stays as it was. The new files of this run, `kept`, stay.
void Undo(const std::vector<std::string>& kept = {}) {
  const fs::path& folder = DataFolder();
  for (const std::string& name : NamesWhere([&](const std::string& n) {
         return (IsNewDataTempName(n) || IsList(n)) && std::ranges::find(kept, n) == kept.end();
       })) {
    Remove(folder / name);
  }
  // A folder under the list's name is no list either: it goes if it is
  // empty, and is named if it is not.
  const fs::path list = DataFilePath(NEW_SET_FILE);
  struct stat info {};
  if (::lstat(list.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::rmdir(list.c_str()) != 0)
    FailFile(Shown(list), "remove", errno);
  FlushFolder(folder);
}

// The new files of one run, removed again unless the list now names them.
class NewFiles {
 public:
  ~NewFiles() {
    for (const fs::path& p : paths_)
      ::unlink(p.c_str());
  }
  void Add(const fs::path& p) { paths_.push_back(p); }
  void Listed() { paths_.clear(); }

 private:
  std::vector<fs::path> paths_;
};

int CreateNewFile(const fs::path& path) {
  const int fd = fileops::CreateFreshFile(path.c_str());
  // A folder that takes no new file is the usual cause; name the folder.
  if (fd < 0) FailFile(Shown(path.parent_path()), "create files in the folder", errno);
  return fd;
}

// Of a new file whose descriptor is `fd`: written (when there is more),
// flushed, closed; or a FatalError, the descriptor closed.
void WriteAndClose(int fd, const fs::path& path, const std::uint8_t* bytes, std::size_t size,
                   bool close) {
  const auto fail = [&](const char* operation) {
    const int err = errno;
    ::close(fd);
    FailFile(Shown(path), operation, err);
  };
  if (size > 0 && fileops::WriteAll(fd, bytes, size) != 0) fail("write");
  if (!close) return;
  if (fileops::Fsync(fd) != 0 && errno != EINVAL) fail("flush");
  if (::close(fd) != 0) FailFile(Shown(path), "close", errno);
}

void WriteWhole(const fs::path& path, const std::uint8_t* bytes, std::size_t size) {
  WriteAndClose(CreateNewFile(path), path, bytes, size, true);
}

// Lines are written out once this much of them waits.
constexpr std::size_t LOG_PART = std::size_t{64} << 10;

const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

}  // namespace

bool LeftOverOfAnOldSet(const std::string& name) {
  if (IsNewDataTempName(name) || IsList(name)) return true;
  for (const char* file : {SETTINGS_FILE, HORSE_PERMANENT_FILE, HORSE_RACE_FILE, HORSE_CAREER_FILE,
                           JOCKEY_FILE, PLAYER_FILE, TRACK_FILE, journal::JOURNAL_FILE}) {
    if (SameIgnoringCase(name, std::string(file) + ".new")) return true;
  }
  // The old season's race log and its live tickets: the new set keeps its
  // own, and its players are not the old set's.
  for (const char* log : {RACES_LOG, TICKETS_LOG, LIVE_TICKETS_FILE}) {
    if (SameIgnoringCase(name, log)) return true;
  }
  return SameIgnoringCase(name, journal::JOURNAL_FILE);
}

namespace {

// The new files of the logs while the days are run, for a stop signal to
// remove before it ends the run: nothing of it is then left in the folder.
// Fixed when each is made, read by the handler alone.
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction stopActions[std::size(STOP_SIGNALS)];
char streamedPaths[2][4096];
volatile sig_atomic_t streamedCount = 0;

extern "C" void RemoveStreamedAndStop(int sig) {
  for (sig_atomic_t i = 0; i < streamedCount; ++i)
    ::unlink(streamedPaths[i]);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void Forget() { streamedCount = 0; }

void RemoveOnStop(const fs::path& path) {
  const std::string& text = path.native();
  const sig_atomic_t n = streamedCount;
  if (n >= static_cast<sig_atomic_t>(std::size(streamedPaths)) ||
      text.size() >= sizeof streamedPaths[0]) {
    return;  // left for the next start to remove
  }
  std::copy(text.begin(), text.end(), streamedPaths[n]);
  streamedPaths[n][text.size()] = '\0';
  streamedCount = n + 1;
}

}  // namespace

StreamedLogs::StreamedLogs() {
  SendLogsTo(this);
  Forget();
  struct sigaction action {};
  action.sa_handler = RemoveStreamedAndStop;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
    ::sigaction(STOP_SIGNALS[i], &action, &stopActions[i]);
}

StreamedLogs::~StreamedLogs() {
  SendLogsTo(nullptr);
  for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
    ::sigaction(STOP_SIGNALS[i], &stopActions[i], nullptr);
  Forget();
  for (const Log& log : logs_) {
    if (log.fd >= 0) ::close(log.fd);
    if (!listed_) ::unlink(log.path.c_str());
  }
}

void StreamedLogs::Append(const std::string& name, const std::string& header,
                          const std::string& bytes) {
  auto log =
      std::ranges::find_if(logs_, [&](const Log& l) { return SameIgnoringCase(l.name, name); });
  if (log == logs_.end()) {
    logs_.push_back({name, DataFolder() / NewDataTempName(name), -1, header, DIGEST_START});
    log = logs_.end() - 1;
    log->pending.reserve(LOG_PART + bytes.size());
  }
  log->pending += bytes;
  if (log->pending.size() >= LOG_PART) WriteOut(*log);
}

void StreamedLogs::WriteOut(Log& log) {
  if (log.fd < 0) {
    RemoveOnStop(log.path);
    log.fd = CreateNewFile(log.path);
  }
  const int fd = std::exchange(log.fd, -1);
  WriteAndClose(fd, log.path, Bytes(log.pending), log.pending.size(), false);
  log.fd = fd;
  log.digest = Digest(Bytes(log.pending), log.pending.size(), log.digest);
  log.pending.clear();
}

void PutInPlace(const DataImages& images, StreamedLogs* logs) {
  const fs::path& folder = DataFolder();
  // A Ctrl-C from here on waits: the new set is then in place whole.
  StopSignalsHeld held;
  // What a run that could not be finished left goes first; it was neither
  // the old set nor the new one. This run's logs are already in the folder.
  std::vector<std::string> streamed;
  if (logs != nullptr) {
    for (const StreamedLogs::Log& log : logs->logs_)
      streamed.push_back(log.path.filename().string());
  }
  Undo(streamed);
  std::vector<StreamedLogs::Log> none;

  NewFiles written;
  Plan plan;
  for (const DataFileImage& image : images) {
    const std::string temp = NewDataTempName(image.name);
    written.Add(folder / temp);
    WriteWhole(folder / temp, image.bytes.data(), image.bytes.size());
    Stepped();
    // An existing file keeps the spelling it has.
    plan.renames.push_back({temp, DataFilePath(image.name).filename().string(),
                            Digest(image.bytes.data(), image.bytes.size())});
  }
  for (StreamedLogs::Log& log : streamed.empty() ? none : logs->logs_) {
    logs->WriteOut(log);
    WriteAndClose(std::exchange(log.fd, -1), log.path, nullptr, 0, true);
    Stepped();
    plan.renames.push_back(
        {log.path.filename().string(), DataFilePath(log.name).filename().string(), log.digest});
  }
  const auto own = [&](const std::string& name) {
    return std::ranges::any_of(plan.renames,
                               [&](const Rename& r) { return name == r.from || name == r.to; });
  };
  plan.removals = NamesWhere([&](const std::string& name) {
    return LeftOverOfAnOldSet(name) && !IsList(name) && !own(name);
  });
  // The new files are in the folder before the list that names them.
  FlushFolder(folder);
  const fs::path list = folder / NEW_SET_FILE;
  written.Add(list);
  const std::string text = ListText(plan);
  WriteWhole(list, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  FlushFolder(folder);
  written.Listed();
  if (logs != nullptr) {
    logs->listed_ = true;
    Forget();  // the list names them now
  }
  Stepped();
  Apply(plan, list);
}

void FinishInterrupted(bool refuse) {
  const Found found = ReadList();
  std::string why = found.why;
  if (found.state == Found::Whole) {
    why = WhyNotFinished(found.plan);
    if (why.empty()) {
      StopSignalsHeld held;
      Apply(found.plan, found.path);
      return;
    }
  }
  if (found.state == Found::Absent || found.state == Found::Cut) {
    // Nothing of the old set was changed yet.
    if (!NamesWhere([](const std::string& n) { return IsNewDataTempName(n); }).empty() ||
        found.state == Found::Cut) {
      Undo();
    }
    return;
  }
  if (!refuse) return;
  throw FatalError("torvale-newdata was stopped while it put a new data set in " +
                   FullPath(DataFolder()).string() + ", and what it left cannot be put right: " +
                   why + ". Nothing was changed. " + FreshSetHint());
}

bool SomethingLeft() {
  return !NamesWhere([](const std::string& n) {
            return IsNewDataTempName(n) || IsList(n);
          }).empty();
}

void SetStepHook(StepHook hook) {
  stepHook = hook;
  step = 0;
}

}  // namespace torvale::newset

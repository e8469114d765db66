// The data set's lock, shared by every program that writes a set: on the
// folder, and on each file of the set where it really is.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "data/data_files.h"
#include "data/new_set.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

namespace fs = std::filesystem;

constexpr const char* NEWDATA_TEMP_MARK = ".newdata-";
constexpr const char* NEWDATA_TEMP_END = ".tmp";

// How many set locks this process holds, and the files it made to replace
// files of the set while it held them: held until the last lock goes.
int liveLocks = 0;
std::vector<int>& Replacements() {
  static std::vector<int> fds;
  return fds;
}

// What the one who could not take the lock is told; the lock is advisory
// and says nothing of its holder, but torvale-newdata holds it only while
// its new files are in the folder.
std::string HeldBy(FolderWriter writer) {
  const std::string folder = DataFolder().string();
  const bool newData = newset::SomethingLeft();
  if (writer == FolderWriter::Game) {
    if (newData) {
      return "torvale-newdata is writing a new data set in " + folder +
             "; start the game again when it has finished.";
    }
    // A game started in its folder knows it as "."; the player is told
    // which folder that is.
    return "another game is already playing in " + FullPath(DataFolder()).string() +
           "; two at once would spoil the player file.";
  }
  if (newData) {
    return "another torvale-newdata is writing a data set in " + folder + ". Nothing was written.";
  }
  return "a game is playing in " + folder +
         ", and its data set cannot be replaced while it plays. Nothing was written; run "
         "again when the game has ended.";
}

// The same for a file of the set that a program in another folder holds:
// the folder's own lock was free, so it is a set kept elsewhere through
// links, or a folder of links to this one's files.
std::string SetHeldBy(FolderWriter writer, const fs::path& path) {
  std::error_code ec;
  fs::path file = fs::canonical(path, ec);
  if (ec) file = FullPath(path);
  const std::string through =
      fs::is_symlink(path, ec) ? " (" + FullPath(path).string() + " leads to it)" : "";
  if (writer == FolderWriter::Game) {
    return "another game is already playing the set that " + file.string() + " belongs to" +
           through + ", from another folder; two at once would spoil the player file.";
  }
  return "a game is playing the set that " + file.string() + " belongs to" + through +
         ", from another folder, and that set cannot be replaced while it plays. Nothing was "
         "written; run again when the game has ended.";
}

// The folder, opened and locked; -1 with errno set when it is held.
int LockedFolder() {
  const fs::path& folder = DataFolder();
  const int fd = fileops::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailFile(folder.string(), "open the folder", errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      errno = err;
      return -1;
    }
    FailFile(folder.string(), "lock the folder", err);
  }
  return fd;
}

}  // namespace

FolderLock::FolderLock(int folderFd) : fds_{folderFd} { ++liveLocks; }

FolderLock::FolderLock(FolderLock&& other) noexcept : fds_(std::move(other.fds_)) {
  other.fds_.clear();
}

FolderLock::~FolderLock() {
  if (fds_.empty()) return;
  // Closing the folder and the files releases the lock.
  for (const int fd : fds_)
    ::close(fd);
  if (--liveLocks > 0) return;
  for (const int fd : Replacements())
    ::close(fd);
  Replacements().clear();
}

void FolderLock::HoldSetFiles(FolderWriter writer) {
  // Each file once, whatever names lead to it: this process's second open
  // of a file it holds would be refused as another's.
  std::vector<std::pair<dev_t, ino_t>> held;
  for (const SetName& set : SET_NAMES) {
    if (!set.held) continue;
    const fs::path path = DataFilePath(set.name);
    struct stat info {};
    // Not there, or nothing the game can use: the set's checks say so.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        std::ranges::find(held, std::pair{info.st_dev, info.st_ino}) != held.end()) {
      ::close(fd);
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) throw FatalError(SetHeldBy(writer, path));
      FailFile(path.string(), "lock", err);
    }
    fds_.push_back(fd);
    held.emplace_back(info.st_dev, info.st_ino);
  }
}

FolderLock LockDataFolder(FolderWriter writer) {
  const int fd = LockedFolder();
  if (fd < 0) throw FatalError(HeldBy(writer));
  FolderLock lock(fd);
  // Before anything reads the set: torvale-newdata replaces it all anyway.
  newset::FinishInterrupted(writer != FolderWriter::NewData);
  if (writer == FolderWriter::Game) {
    const fs::path players = DataFilePath(PLAYER_FILE);
    struct stat info {};
    if (::stat(players.c_str(), &info) != 0)
      FailFile(players.string(), "open", errno, NoDataHint());
    // The folder is this game's now: a new settings file that a game killed
    // in the middle of its rewrite left behind goes. (Before the lock it
    // could be the rewrite of a game still running.)
    ::unlink((DataFolder() / (std::string(SETTINGS_FILE) + ".new")).c_str());
  }
  lock.HoldSetFiles(writer);
  return lock;
}

void HoldWithTheSet(int fd) {
  if (liveLocks == 0) return;
  const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) return;
  // A file just made: nobody else can hold it yet.
  if (::flock(kept, LOCK_EX | LOCK_NB) != 0) {
    ::close(kept);
    return;
  }
  Replacements().push_back(kept);
}

void FinishInterruptedNewSet() {
  std::error_code ec;
  if (!fs::is_directory(DataFolder(), ec) || !newset::SomethingLeft()) return;
  // A run that holds the folder is still writing, and finishes it itself.
  const int fd = LockedFolder();
  if (fd < 0) return;
  const FolderLock lock(fd);
  newset::FinishInterrupted(true);
}

std::string NewDataTempName(const std::string& file) {
  return "." + file + NEWDATA_TEMP_MARK + std::to_string(::getpid()) + NEWDATA_TEMP_END;
}

bool IsNewDataTempName(const std::string& name) {
  return name.starts_with(".") && name.find(NEWDATA_TEMP_MARK) != std::string::npos &&
         name.ends_with(NEWDATA_TEMP_END);
}

}  // namespace torvale

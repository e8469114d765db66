// The data folder's lock, shared by every program that writes a set.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "data/data_files.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

constexpr const char* NEWDATA_TEMP_MARK = ".newdata-";
constexpr const char* NEWDATA_TEMP_END = ".tmp";

bool NewDataIsWriting() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
    if (IsNewDataTempName(entry.path().filename().string())) return true;
  }
  return false;
}

// What the one who could not take the lock is told; the lock is advisory
// and says nothing of its holder, but torvale-newdata holds it only while
// its new files are in the folder.
std::string HeldBy(FolderWriter writer) {
  const std::string folder = DataFolder().string();
  const bool newData = NewDataIsWriting();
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

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the folder releases the lock
}

FolderLock LockDataFolder(FolderWriter writer) {
  const std::filesystem::path& folder = DataFolder();
  const int fd = fileops::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailFile(folder.string(), "open the folder", errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) throw FatalError(HeldBy(writer));
    FailFile(folder.string(), "lock the folder", err);
  }
  FolderLock lock(fd);
  if (writer == FolderWriter::Game) {
    const std::filesystem::path players = DataFilePath(PLAYER_FILE);
    struct stat info {};
    if (::stat(players.c_str(), &info) != 0)
      FailFile(players.string(), "open", errno, NoDataHint());
    // The folder is this game's now: a new settings file that a game killed
    // in the middle of its rewrite left behind goes. (Before the lock it
    // could be the rewrite of a game still running.)
    ::unlink((folder / (std::string(SETTINGS_FILE) + ".new")).c_str());
  }
  return lock;
}

std::string NewDataTempName(const std::string& file) {
  return "." + file + NEWDATA_TEMP_MARK + std::to_string(::getpid()) + NEWDATA_TEMP_END;
}

bool IsNewDataTempName(const std::string& name) {
  return name.starts_with(".") && name.find(NEWDATA_TEMP_MARK) != std::string::npos &&
         name.ends_with(NEWDATA_TEMP_END);
}

}  // namespace torvale

// The folder's track file.
#include "data/track_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/data_files.h"
#include "data/file_access.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

// Longer than any word the file may hold, so a longer file is seen as such.
constexpr std::size_t MOST_READ = 32;

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

}  // namespace

Track ReadTrackChoice() {
  const std::filesystem::path path = DataFilePath(TRACK_FILE);
  // Never waited on: a FIFO or a device of the name is refused at once.
  struct stat info {};
  const int fd = fileops::OpenWithoutWaiting(path.c_str(), O_RDONLY, info);
  if (fd < 0) {
    // No such file, or no such folder yet: a folder that never chose.
    if (errno == ENOENT || errno == ENOTDIR) return Track::Classic;
    FailFile(path.string(), "open", errno);
  }
  if (const char* notAFile = fileops::NotARegularFile(info)) {
    ::close(fd);
    FailFileBecause(path.string(), "read", notAFile);
  }
  std::array<char, MOST_READ> text{};
  const ssize_t got = fileops::ReadUpTo(fd, text.data(), text.size());
  if (got < 0) {
    const int err = errno;
    ::close(fd);
    FailFile(path.string(), "read", err);
  }
  ::close(fd);
  const std::string_view word =
      Trimmed(std::string_view(text.data(), static_cast<std::size_t>(got)));
  if (const auto track = ParseTrack(word)) return *track;
  throw FatalError("cannot use " + path.string() +
                   ": it should name the track, \"classic\" or \"real\". Start the game with "
                   "--track classic or --track real to write it anew.");
}

void WriteTrackChoice(Track track) {
  const std::filesystem::path target = DataFilePath(TRACK_FILE);
  if (track == Track::Classic && ::access(target.c_str(), F_OK) != 0 && errno == ENOENT) return;

  const std::string text = std::string(TrackName(track)) + "\n";
  // As the settings are rewritten: through a link to where it leads, in its
  // mode, never over a read-only file, never through a name planted at the
  // temporary path.
  files::Rewrite(target, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace torvale

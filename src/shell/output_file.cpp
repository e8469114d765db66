// A program's own output file: a temporary file beside its path, renamed
// into place.
#include "shell/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

// The temporary name: hidden, and told apart by the process and a count
// from any other program's.
std::string TemporaryName(const std::filesystem::path& path, int attempt) {
  return (path.parent_path() / ("." + path.filename().string() + ".part-" +
                                std::to_string(::getpid()) + "-" + std::to_string(attempt)))
      .string();
}

}  // namespace

OutputFile::OutputFile(std::string path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
  struct stat old {};
  const bool replacesAFile = ::lstat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  constexpr int ATTEMPTS = 100;
  for (int attempt = 0; attempt < ATTEMPTS && fd_ < 0; ++attempt) {
    temp_ = TemporaryName(path_, attempt);
    fd_ = fileops::Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        replacesAFile ? 0600 : 0644);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) FailFile(path_, "create " + what_ + " beside", errno);
  // The player's own mode for his file stays as he left it.
  if (replacesAFile && ::fchmod(fd_, old.st_mode & 07777) != 0) {
    const int err = errno;
    ::close(fd_);
    ::unlink(temp_.c_str());
    FailFile(path_, "set the mode of " + what_, err);
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!inPlace_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::Write(std::string_view bytes) {
  if (fileops::WriteAll(fd_, bytes.data(), bytes.size()) != 0) {
    const int err = errno;
    // What went in of these bytes goes again, so that the file ends where
    // the last whole write did.
    if (fileops::Ftruncate(fd_, static_cast<off_t>(length_)) == 0)
      ::lseek(fd_, static_cast<off_t>(length_), SEEK_SET);
    FailFile(inPlace_ ? path_ : temp_, "write " + what_, err);
  }
  length_ += bytes.size();
}

void OutputFile::PutInPlace() {
  if (fileops::Fsync(fd_) != 0 && errno != EINVAL) FailFile(temp_, "flush " + what_, errno);
  if (fileops::Rename(temp_.c_str(), path_.c_str()) != 0)
    FailFile(path_, "put " + what_ + " in place at", errno);
  inPlace_ = true;
  std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (folder.empty()) folder = ".";
  const int dir = fileops::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fileops::Fsync(dir);
    ::close(dir);
  }
}

}  // namespace torvale

// The printer file.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

// A FIFO that a spool reads is held open from the first line printed to it
// until the game ends (or the name leads elsewhere): a reader that reads to
// the end of what it is sent (`cat printer.txt`) gets every page, where an
// open and a close a line would end it after the first.
struct HeldFifo {
  int fd = -1;
  struct stat info {};
  HeldFifo() = default;
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;
  ~HeldFifo() { Drop(); }
  void Drop() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // The held FIFO, when `path` still leads to it.
  bool Serves(const std::filesystem::path& path) {
    struct stat now {};
    if (fd >= 0 && ::stat(path.c_str(), &now) == 0 && now.st_dev == info.st_dev &&
        now.st_ino == info.st_ino) {
      return true;
    }
    Drop();
    return false;
  }
};

HeldFifo& Held() {
  static HeldFifo held;
  return held;
}

// The printer file may be a link to a device or a spool's FIFO: either
// takes the pages as a file does, once something serves it. One that
// nothing serves is said at once, never waited on.
void AppendToPrinterFile(std::string_view bytes) {
  const std::filesystem::path path = PrinterFilePath();
  HeldFifo& held = Held();
  int fd = held.Serves(path) ? held.fd : -1;
  if (fd < 0) {
    struct stat info {};
    fd = fileops::OpenWithoutWaiting(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, info, 0644);
    if (fd < 0) {
      const int err = errno;
      if (const char* why = fileops::WhyItWouldWait(path.c_str(), err))
        FailFileBecause(path.string(), "open the printer file", why);
      FailFile(path.string(), "open the printer file", err);
    }
    if (S_ISFIFO(info.st_mode)) {
      held.fd = fd;
      held.info = info;
    }
  }
  if (fileops::WriteAll(fd, bytes.data(), bytes.size()) != 0) {
    const int err = errno;
    if (fd == held.fd) {
      held.Drop();
    } else {
      ::close(fd);
    }
    FailFile(path.string(), "print to the printer file", err);
  }
  if (fd != held.fd && ::close(fd) != 0) FailFile(path.string(), "close the printer file", errno);
}

}  // namespace

// An empty text still prints its line end, a blank line on the page.
void PrintLineToFile(std::string_view text) { AppendToPrinterFile(Cp437ToUtf8(text) + "\n"); }

// Needs no conversion: character 12 is the same single byte in UTF-8.
void PrintFormFeedToFile() { AppendToPrinterFile("\f"); }

}  // namespace torvale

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

// The printer file may be a link to a device or a spool's FIFO: either
// takes the pages as a file does, once something serves it. One that
// nothing serves is said at once, never waited on.
void AppendToPrinterFile(std::string_view bytes) {
  const std::filesystem::path path = PrinterFilePath();
  struct stat info {};
  const int fd =
      fileops::OpenWithoutWaiting(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, info, 0644);
  if (fd < 0) {
    const int err = errno;
    if (const char* why = fileops::WhyItWouldWait(path.c_str(), err))
      FailFileBecause(path.string(), "open the printer file", why);
    FailFile(path.string(), "open the printer file", err);
  }
  if (fileops::WriteAll(fd, bytes.data(), bytes.size()) != 0) {
    const int err = errno;
    ::close(fd);
    FailFile(path.string(), "print to the printer file", err);
  }
  if (::close(fd) != 0) FailFile(path.string(), "close the printer file", errno);
}

}  // namespace

void PrintLineToFile(std::string_view text) { AppendToPrinterFile(Cp437ToUtf8(text) + "\n"); }

void PrintFormFeedToFile() { AppendToPrinterFile("\f"); }

}  // namespace torvale

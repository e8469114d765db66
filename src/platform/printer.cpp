// The printer file.
#include "platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"
#include "shell/data_folder.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"

namespace torvale {

namespace {

void AppendToPrinterFile(std::string_view bytes) {
  const std::filesystem::path path = PrinterFilePath();
  // O_APPEND puts each write at the file's current end, so pages already there are kept.
  const int fd = fileops::Open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) FailFile(path.string(), "open the printer file", errno);
  if (fileops::WriteAll(fd, bytes.data(), bytes.size()) != 0) {
    // The close below may overwrite errno, so the write's own error is kept first.
    const int err = errno;
    ::close(fd);
    FailFile(path.string(), "print to the printer file", err);
  }
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0) FailFile(path.string(), "close the printer file", errno);
}

}  // namespace

// An empty text still prints its line end, a blank line on the page.
void PrintLineToFile(std::string_view text) { AppendToPrinterFile(Cp437ToUtf8(text) + "\n"); }

// Needs no conversion: character 12 is the same single byte in UTF-8.
void PrintFormFeedToFile() { AppendToPrinterFile("\f"); }

}  // namespace torvale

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
  const int fd = fileops::Open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) FailFile(path.string(), "open the printer file", errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = fileops::Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      FailFile(path.string(), "print to the printer file", err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) FailFile(path.string(), "close the printer file", errno);
}

}  // namespace

void PrintLineToFile(std::string_view text) { AppendToPrinterFile(Cp437ToUtf8(text) + "\n"); }

void PrintFormFeedToFile() { AppendToPrinterFile("\f"); }

}  // namespace torvale

// A file of a program's own (a recording, a chart) put where the player
// said, whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvale {

// Written first under a temporary name beside `path` (a leading dot, made
// with O_EXCL, so never through a link or over another's file), then
// renamed over whatever is at `path`: a link there is replaced, not
// followed. It gets the mode of the regular file it replaces, else 0644
// less the umask. Until PutInPlace what was at `path` is untouched, and one
// destroyed before removes its temporary file. After PutInPlace the bytes
// written go on at its end. A write that fails leaves the file as it was
// before that write (a full disk never leaves half a line of a recording).
// Every failure is a FatalError naming `path` and `what` ("the recording").
class OutputFile {
 public:
  OutputFile(std::string path, std::string what);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view bytes);
  // Flushed, renamed into place and its folder flushed.
  void PutInPlace();
  const std::string& temporaryPath() const { return temp_; }

 private:
  std::string path_;
  std::string what_;
  std::string temp_;
  int fd_ = -1;
  std::uint64_t length_ = 0;
  bool inPlace_ = false;
};

}  // namespace torvale

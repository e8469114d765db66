// FatalError: a failure the game cannot go on from (a data file that cannot
// be opened, read or written; the printer file). It unwinds to the program's
// top, which restores the terminal, prints the message and exits non-zero.
// Whatever was written before it stays written: every record is written and
// closed on its own.
#pragma once

#include <stdexcept>
#include <string>

namespace torvale {

struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "Cannot <operation> <file>: <reason of errno>" (errno 0 gives no reason).
[[noreturn]] void FailFile(const std::string& file, const std::string& operation, int err,
                           const std::string& hint = {});

// End of the game that is not a failure: the keyboard closed, or the player
// interrupted the program. The top restores the terminal and exits with code.
struct GameInterrupted {
  int exitCode;
};

}  // namespace torvale

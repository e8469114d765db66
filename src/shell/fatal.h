// FatalError: a failure the game cannot go on from (a data file that cannot
// be opened, read or written; the printer file). It unwinds to the program's
// top, which restores the terminal, prints the message and exits non-zero.
// Whatever was written before it stays written: every record is written and
// closed on its own.
#pragma once

#include <csignal>
#include <stdexcept>
#include <string>

namespace torvale {

struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "Cannot <operation> <file>: <reason of errno>" (errno 0 gives no reason).
// A call that a stop signal interrupted (EINTR after Ctrl-C, SIGTERM,
// SIGHUP...) is no file failure: it ends the game as the signal asks
// (GameInterrupted), not with a message about the file.
[[noreturn]] void FailFile(const std::string& file, const std::string& operation, int err,
                           const std::string& hint = {});
// The same with a reason of the game's own instead of an errno's: "cannot
// <operation> <file>: <why>".
[[noreturn]] void FailFileBecause(const std::string& file, const std::string& operation,
                                  const std::string& why);

// End of the game that is not a failure: the keyboard closed, or the player
// interrupted the program. The top restores the terminal and exits with code.
struct GameInterrupted {
  int exitCode;
};

// The stop signal that came while the game held the terminal, 0 while none
// did: noted by the terminal's handler, which lets the call it interrupted
// fail with EINTR. Whatever waits then gives up instead of trying again.
extern volatile std::sig_atomic_t pendingStopSignal;
// Throws GameInterrupted with 128 + the stop signal, when one came.
void EndOnStopSignal();

}  // namespace torvale

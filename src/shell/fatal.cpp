// Fatal file errors.
#include "shell/fatal.h"

#include <cerrno>
#include <cstring>

namespace torvale {

// Turns failed file calls into exceptions: GameInterrupted when a stop signal cut the call short,
// FatalError with a composed message otherwise.
volatile std::sig_atomic_t pendingStopSignal = 0;

void EndOnStopSignal() {
  // SIGINT, number 2, gives exit code 130.
  if (pendingStopSignal != 0) throw GameInterrupted{128 + pendingStopSignal};
}

void FailFile(const std::string& file, const std::string& operation, int err,
              const std::string& hint) {
  // Comes first because it may throw; with no signal noted, EINTR is reported like any other
  // error.
  if (err == EINTR) EndOnStopSignal();
  std::string message = "cannot " + operation + " " + file;
  if (err != 0) message += ": " + std::string(std::strerror(err));
  if (!hint.empty()) message += "\n" + hint;
  throw FatalError(message);
}

void FailFileBecause(const std::string& file, const std::string& operation,
                     const std::string& why) {
  throw FatalError("cannot " + operation + " " + file + ": " + why);
}

}  // namespace torvale

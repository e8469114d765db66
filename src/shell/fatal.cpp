// Fatal file errors.
#include "shell/fatal.h"

#include <cstring>

namespace torvale {

void FailFile(const std::string& file, const std::string& operation, int err,
              const std::string& hint) {
  // An err of 0 means there is no system reason to add; a hint goes on a line of its own.
  std::string message = "cannot " + operation + " " + file;
  if (err != 0) message += ": " + std::string(std::strerror(err));
  if (!hint.empty()) message += "\n" + hint;
  throw FatalError(message);
}

}  // namespace torvale

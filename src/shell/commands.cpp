// Naming the game's programs as the player can run them.
#include "shell/commands.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace torvale {

namespace fs = std::filesystem;

namespace {

// The error_code overload turns a missing or unreachable path into false instead of an exception.
// Folders can carry the execute bit too, so access alone would not do.
bool IsProgram(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// What the shell would run for a bare name: the first match on the PATH.
fs::path OnPath(std::string_view name, std::string_view pathVariable) {
  while (true) {
    // Without a further colon, find gives npos and substr takes all that is left, so the last
    // entry is tried before the loop ends. For "/usr/bin::/opt" the folders tried are /usr/bin,
    // "." and /opt.
    const std::size_t colon = pathVariable.find(':');
    const std::string_view dir = pathVariable.substr(0, colon);
    // An empty entry is the current folder, as the shell reads it.
    const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / std::string(name);
    if (IsProgram(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    pathVariable.remove_prefix(colon + 1);
  }
}

// Compares the files themselves, not their spelling, so a symbolic link matches its target. An
// empty path, OnPath's answer for no match, equals nothing, and neither does a failed comparison.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

bool NeedsQuotes(const std::string& s) {
  for (char c : s) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '-' || c == '_' || c == '+' || c == ',' ||
                       c == ':' || c == '@' || c == '%';
    if (!plain) return true;
  }
  return false;
}

// Single quotes keep everything literal but the quote itself, which has to close the string, stand
// escaped and open it again: it's becomes 'it'\''s'.
std::string ForTheShell(const std::string& s) {
  if (!NeedsQuotes(s)) return s;
  std::string quoted = "'";
  for (char c : s)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

fs::path RunningProgram(std::string_view argv0, std::string_view pathVariable) {
  if (argv0.empty()) return {};
  std::error_code ec;
  fs::path self = argv0.find('/') != std::string_view::npos ? fs::path(std::string(argv0))
                                                            : OnPath(argv0, pathVariable);
  if (self.empty() || !IsProgram(self)) return {};
  // A relative path is resolved against the current folder, so this has to run before the process
  // changes it.
  fs::path absolute = fs::absolute(self, ec);
  if (ec) return {};
  return absolute.lexically_normal();
}

std::string CommandFor(std::string_view name, const fs::path& self, std::string_view pathVariable) {
  const std::string bare(name);
  if (self.empty()) return bare;
  const fs::path here = self.parent_path();
  for (const fs::path& candidate :
       {here / bare, here / "tools" / bare, here.parent_path() / bare}) {
    if (!IsProgram(candidate)) continue;
    // A different copy found earlier on the PATH fails this test, and the player is then given the
    // full path.
    if (SameFile(OnPath(name, pathVariable), candidate)) return bare;
    return ForTheShell(candidate.lexically_normal().string());
  }
  return bare;
}

std::string CommandFor(std::string_view name, const char* argv0) {
  // getenv gives null for an unset variable, and a string_view must not be built from null.
  const char* path = std::getenv("PATH");
  const std::string_view pathVariable = path != nullptr ? path : "";
  return CommandFor(name, RunningProgram(argv0 != nullptr ? argv0 : "", pathVariable),
                    pathVariable);
}

}  // namespace torvale

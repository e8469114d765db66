// Running the command-line tools and reading what they leave.
#include "tools/tool_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "data/data_files.h"

namespace torvale::testing {

namespace fs = std::filesystem;

namespace {

// Runs a command-line tool as a child process and reads back what it wrote, for the tests. RunTool
// finds the program through ToolPath, sends its output and errors to two files in the scratch
// folder, waits for it to end, and then reads and removes both files. The other functions take the
// names or contents of files in a folder, so that a test can compare them before and after a run.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

fs::path ToolPath(const std::string& tool) {
  if (const char* dir = std::getenv("TORVALE_BINARY_DIR")) {
    const fs::path p = fs::path(dir) / "tools" / tool;
    if (fs::exists(p)) return p;
  }
  return fs::path(TORVALE_TOOLS_DIR) / tool;  // when run outside ctest
}

ToolRun RunTool(const std::string& name, const std::vector<std::string>& args,
                const fs::path& scratch) {
  const fs::path outFile = scratch / ".out";
  const fs::path errFile = scratch / ".err";
  const std::string tool = ToolPath(name).string();
  // execv wants a list closed by a null pointer. The entries point into tool and args, which must
  // stay alive until the child has started.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(126);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::dup2(in, 0);
    // A tool run without a folder falls back to the player's data folder:
    // here one that is not there, never the real one of whoever runs the tests.
    ::setenv("XDG_DATA_HOME", (scratch / ".no-data-home").c_str(), 1);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  ToolRun run;
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    ADD_FAILURE() << "cannot run " << tool;
    return run;
  }
  // A tool ended by a signal gives 128 plus its number, as a shell does: signal 11 becomes 139.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = Slurp(outFile);
  run.err = Slurp(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  // The child exits with 127 when execv returns, which it does only on failure.
  if (run.exitCode == 127) ADD_FAILURE() << "cannot execute " << tool;
  return run;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// A file that is not there gives an empty list of bytes, the same as an empty file; Listing tells
// the two apart.
std::map<std::string, std::vector<std::uint8_t>> SetBytes(const fs::path& folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const char* name : {SETTINGS_FILE, HORSE_PERMANENT_FILE, HORSE_RACE_FILE, HORSE_CAREER_FILE,
                           JOCKEY_FILE, PLAYER_FILE})
    files[name] = FileBytes(folder / name);
  return files;
}

}  // namespace torvale::testing

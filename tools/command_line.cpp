// Whole-number options and the progress bar of the command-line tools.
#include "command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>

#include "shell/fatal.h"
#include "shell/text.h"

namespace torvale::tools {

namespace {
// The bar's inner width in characters, which is also its resolution: Advance draws 0 to 40 filled
// cells, and Finish needs the same width to blank the line.
constexpr int BAR_WIDTH = 40;
}

std::optional<std::uint64_t> ParseWhole(std::string_view text, std::uint64_t low,
                                        std::uint64_t high) {
  const std::optional<std::uint64_t> value = torvale::ParseWhole<std::uint64_t>(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// hardware_concurrency may return 0 when the count can't be told, which becomes 1 here. The result
// therefore lies in 1..MAX_THREADS, the range ParseThreads accepts.
int Cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(std::min<unsigned>(n, MAX_THREADS));
}

std::optional<int> ParseThreads(std::string_view text) {
  const auto n = ParseWhole(text, 1, MAX_THREADS);
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

std::string ThreadsError(std::string_view text) {
  return "--threads needs a number of threads 1.." + std::to_string(MAX_THREADS) + ", not \"" +
         std::string(text) + "\"";
}

// The separate form takes the next argument whatever it looks like, so "--seed --force" gives
// "--force" as the value. Only that form moves i, by one; the caller's own loop step then passes
// the value.
std::optional<std::string> OptionValue(std::string_view name, int& i, int argc, char** argv) {
  const std::string_view arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc) return std::string();
    return std::string(argv[++i]);
  }
  // The size test keeps arg[name.size()] in range, and the '=' test keeps a longer option with the
  // same beginning from matching. "--days=" matches and gives an empty string, like a missing
  // value.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    return std::string(arg.substr(name.size() + 1));
  }
  return std::nullopt;
}

std::string DefaultDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && *dataHome != '\0') return std::string(dataHome) + "/torvale";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.local/share/torvale";
  return "";
}

// A given folder comes back unchecked, even when it doesn't exist; only the default is tested.
// `why` is written on failure alone.
std::string FolderOrDefault(const std::string& given, std::string& why) {
  if (!given.empty()) return given;
  const std::string folder = DefaultDataFolder();
  std::error_code ec;
  // With the error code, a folder that can't be examined counts as absent instead of throwing.
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder;
  why = folder.empty()
            ? "which data set? DIR is missing (and neither XDG_DATA_HOME nor HOME is set)"
            : "which data set? DIR is missing, and there is no data folder " + folder;
  return "";
}

int RunGuarded(const char* tool, const std::function<int()>& body) {
  try {
    return body();
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", tool, e.what());
    return 70;
  }
}

int UsageError(const char* tool, const char* usage, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n%s", tool, message.c_str(), usage);
  return 2;
}

// A total of 0 or less switches the bar off, which also keeps Advance from dividing by zero.
ProgressBar::ProgressBar(std::string label, long total)
    : label_(std::move(label)), total_(total), on_(::isatty(STDERR_FILENO) == 1 && total > 0) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Advance(long done) {
  if (!on_) return;
  // Multiplied before dividing, since done / total_ alone would be 0 until the end. With a total
  // of 1000, 24 done gives 0 cells and 25 gives 1, so the percentage changes only when a cell
  // does.
  const int filled = static_cast<int>(BAR_WIDTH * done / total_);
  if (filled == shown_) return;
  shown_ = filled;
  std::fprintf(stderr, "\r%s [%s%s] %3ld%%", label_.c_str(), std::string(filled, '#').c_str(),
               std::string(BAR_WIDTH - filled, ' ').c_str(), 100 * done / total_);
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  if (!on_ || shown_ < 0) return;
  // The 8 covers what the drawn line holds besides label and cells: two spaces, two brackets,
  // three digits and the percent sign.
  std::fprintf(stderr, "\r%s\r", std::string(label_.size() + BAR_WIDTH + 8, ' ').c_str());
  std::fflush(stderr);
  // Back to -1, so that the destructor's call after an explicit Finish prints nothing, and a later
  // Advance draws again even at 0 cells.
  shown_ = -1;
}

}  // namespace torvale::tools

// What the command-line tools share: whole-number options, their errors and
// a progress bar that only a terminal sees.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvale::tools {

// A whole number in low..high written in plain digits, or nullopt.
std::optional<std::uint64_t> ParseWhole(std::string_view text, std::uint64_t low = 0,
                                        std::uint64_t high = UINT64_MAX);

// The value of option `name` at argv[i], given as "--name V" or "--name=V";
// i moves past it. nullopt when argv[i] is not this option. A missing value
// gives an empty string.
std::optional<std::string> OptionValue(std::string_view name, int& i, int argc, char** argv);

// The player's data folder, where `make play` keeps the season:
// $XDG_DATA_HOME/torvale, by default ~/.local/share/torvale. Empty when
// neither variable is set.
std::string DefaultDataFolder();
// The folder a reading tool works on: DIR as given, else the data folder
// when there is one. Empty when there is neither, with `why` saying so.
std::string FolderOrDefault(const std::string& given, std::string& why);
// The threads a tool may be told to use, and the default: one for each core.
inline constexpr int MAX_THREADS = 256;
int Cores();
// The value of --threads, 1..MAX_THREADS, or nullopt; ThreadsError says why not.
std::optional<int> ParseThreads(std::string_view text);
std::string ThreadsError(std::string_view text);

// The body of a tool's main: a FatalError is told on standard error after
// the tool's name and ends with 1, any other exception with 70.
int RunGuarded(const char* tool, const std::function<int()>& body);
// The message and the usage text on standard error; returns 2.
int UsageError(const char* tool, const char* usage, const std::string& message);

// A bar on standard error that fills as work gets done; nothing at all when
// standard error is not a terminal, so logs and pipes stay clean.
class ProgressBar {
 public:
  ProgressBar(std::string label, long total);
  ~ProgressBar();
  void Advance(long done);  // done of total; redraws only when it shows more
  void Finish();            // clears the bar

 private:
  std::string label_;
  long total_;
  int shown_ = -1;
  bool on_;
};

}  // namespace torvale::tools

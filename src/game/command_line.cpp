// The game's command line: the track a folder races on, and a day with
// every race hurried from its start.
#include <string_view>

#include "game/game_cycle.h"

namespace torvale {

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--fast") {
      line.fast = true;
      continue;
    }
    std::optional<Track> track;
    if (word == "--track" && i + 1 < argc) {
      track = ParseTrack(argv[++i]);
    } else if (word.starts_with("--track=")) {
      track = ParseTrack(word.substr(8));
    }
    if (track) {
      line.track = track;
      continue;
    }
    // The first word that is neither asks for the usage, or is wrong.
    if (word == "--help" || word == "-h") {
      line.help = true;
    } else {
      line.wrong = word;
    }
    break;
  }
  return line;
}

}  // namespace torvale

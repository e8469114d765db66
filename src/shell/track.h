// The rules a data folder races under.
//
// The classic track runs the game as it always ran: the public's money set
// from the horses' records, photos among horses two tenths apart, posts in
// the order of the draw. The real track keeps the same horses, screens and
// files, but its public bets the horses' chances the way a real crowd does,
// and its races are judged and drawn the way real races are. Each folder
// remembers which it plays (data/track_choice.h); a folder that never chose
// plays classic.
#pragma once

#include <optional>
#include <string_view>

namespace torvale {

enum class Track { Classic, Real };

// "classic" or "real", as the command lines and the folder's file spell it.
constexpr std::string_view TrackName(Track track) {
  return track == Track::Real ? "real" : "classic";
}

// The track a command line or the folder's file names, or nullopt.
constexpr std::optional<Track> ParseTrack(std::string_view name) {
  if (name == "classic") return Track::Classic;
  if (name == "real") return Track::Real;
  return std::nullopt;
}

}  // namespace torvale

// A player's season as a picture: each player's bankroll race by race,
// read back from the race log's tickets.csv, drawn for the terminal in
// braille dots or as an SVG file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvale::tools {

// The season as the ticket log tells it. The races are those that had
// players, in the order the log holds them; every player has his bankroll
// before his first race and after each race he played.
struct SeasonHistory {
  struct Race {
    int day = 0;
    int race = 0;
  };
  struct Player {
    std::string initials;  // UTF-8, as the log holds them
    // The chart's points, in race order: x is the number of races run
    // (0 before the first), y the bankroll. Between his races the bankroll
    // stands still; a player who starts again from the stake on a new day
    // jumps there, on the x of that day's start.
    struct Point {
      int x = 0;
      double bankroll = 0.0;
    };
    std::vector<Point> points;
    int racesPlayed = 0;
  };
  std::vector<Race> races;
  std::vector<Player> players;  // in the order they first appear
};

// From the text of a tickets.csv: its header names the columns (day, race,
// player, start_bankroll and bankroll are read; others are passed over). A
// FatalError names `file` and the line of anything that is not such a log.
SeasonHistory ParseSeasonHistory(std::string_view csv, const std::string& file);
// tickets.csv of the data folder; an empty history when there is none.
SeasonHistory ReadSeasonHistory();

// The chart as 80-column text: a title, the plot with the bankrolls on the
// left, the initials at each line's end, the days marked under it, and a
// line a player. `colour` gives each player his colour (ANSI escapes);
// without it the text is plain. The history has at least one race.
std::string SeasonChartText(const SeasonHistory& history, bool colour);
// The same chart as an SVG document.
std::string SeasonChartSvg(const SeasonHistory& history);

}  // namespace torvale::tools

// The day's end: how each player's day went, under GAME OVER, as the last
// screen of the run. It waits for no key: the game ends on it, and the
// terminal keeps it once the game has given the screen back.
#include <string>
#include <string_view>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

// The players' columns of the standings, so that the two screens read alike.
int PlayerColumn(int p) { return 20 + 15 * (p - 1); }

std::string Ordinal(int n) {
  static constexpr std::string_view SUFFIX[] = {"th", "st", "nd", "rd"};
  const int last = n % 10;
  const bool teen = n % 100 >= 11 && n % 100 <= 13;
  return Num(n) + std::string(SUFFIX[!teen && last >= 1 && last <= 3 ? last : 0]);
}

double DayResult(const Players& players, int p, int racesRun) {
  double sum = 0;
  for (int r = 1; r <= racesRun; ++r)
    sum += players.raceProfit[p][r];
  return sum;
}

// The race that paid the player best (the first of equals); 0 when no race
// won or lost him anything.
int BestRace(const Players& players, int p, int racesRun) {
  int best = 0;
  bool any = false;
  for (int r = 1; r <= racesRun; ++r) {
    any = any || players.raceProfit[p][r] != 0;
    if (best == 0 || players.raceProfit[p][r] > players.raceProfit[p][best]) best = r;
  }
  return any ? best : 0;
}

// Among today's players, by the day's result: equal results share a place.
int PlaceToday(const Players& players, int p, int racesRun) {
  int place = 1;
  for (int q = 1; q <= players.playerCount; ++q)
    if (DayResult(players, q, racesRun) > DayResult(players, p, racesRun)) ++place;
  return place;
}

// Among every player of the season's database, by the season's earnings as
// the post-race update left them.
struct SeasonPlace {
  int place = 1;
  int players = 0;
};

SeasonPlace PlaceInSeason(const Players& players, int p) {
  SeasonPlace s;
  const double own = NetEarnings(players, p);
  bool counted = false;
  for (int n = FIRST_DATABASE_RECORD; n <= LAST_DATABASE_RECORD; ++n) {
    const PlayerRecord r = ReadPlayer(n);
    if (r.initials == FREE_INITIALS) continue;
    ++s.players;
    if (n == players.playerRecordNo[p]) {
      counted = true;
    } else if (r.bankroll - r.borrowed > own) {
      ++s.place;
    }
  }
  if (!counted) ++s.players;  // a spare record, outside the database
  return s;
}

template <class Value>
void WriteRow(const Players& players, int row, std::string_view label, Value value) {
  WriteAt(1, row, label);
  for (int p = 1; p <= players.playerCount; ++p)
    WriteAt(PlayerColumn(p), row, value(p));
}

}  // namespace

void ShowDaySummary(const Settings& settings, const DayProgress& day, const Players& players,
                    const DayStart& start, int racesRun) {
  SetCursorVisible(false);
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  ClearScreen();
  WriteAt(1, 1, "GAME OVER");
  InColour(settings, colour::TITLE);
  WriteAt(26, 3,
          "The End Of Day " + Num(day.dayNumber) + "  -  " + Num(racesRun) +
              (racesRun == 1 ? " Race" : " Races"));
  InColour(settings, colour::LABEL);
  WriteRow(players, 5, "",
           [&](int p) { return "Player " + Num(p) + " " + players.playerInitials[p].str(); });

  InColour(settings, colour::TEXT);
  WriteRow(players, 7, "Today", [&](int p) {
    const double result = DayResult(players, p, racesRun);
    return std::string(result > 0 ? "Won" : result < 0 ? "Lost" : "Even");
  });
  WriteRow(players, 8, "  Day's Result",
           [&](int p) { return Money(DayResult(players, p, racesRun), money::AMOUNT); });
  WriteRow(players, 10, "Best Race", [&](int p) {
    const int best = BestRace(players, p, racesRun);
    return best == 0 ? std::string("None") : "Race # " + Num(best);
  });
  WriteRow(players, 11, "  Its Result", [&](int p) {
    const int best = BestRace(players, p, racesRun);
    return best == 0 ? std::string() : Money(players.raceProfit[p][best], money::AMOUNT);
  });
  WriteRow(players, 13, "Borrowed Today",
           [&](int p) { return Money(players.borrowed[p] - start.borrowed[p], money::AMOUNT); });
  WriteRow(players, 14, "Borrowed In All",
           [&](int p) { return Money(BorrowedShown(players, p), money::AMOUNT); });
  WriteRow(players, 16, "Bankroll",
           [&](int p) { return Money(players.bankroll[p], money::AMOUNT); });
  InColour(settings, colour::HEADING);
  WriteRow(players, 17, "SEASON EARNINGS",
           [&](int p) { return Money(NetEarnings(players, p), money::AMOUNT); });

  InColour(settings, colour::LABEL);
  WriteRow(players, 19, "Place Today", [&](int p) {
    return Ordinal(PlaceToday(players, p, racesRun)) + " Of " + Num(players.playerCount);
  });
  WriteRow(players, 20, "Season Place", [&](int p) {
    const SeasonPlace s = PlaceInSeason(players, p);
    return Ordinal(s.place) + " Of " + Num(s.players);
  });
  SetTextColor(colour::TEXT);
  GotoXY(1, 22);
  SetCursorVisible(true);
}

}  // namespace torvale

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

double DayResult(const GameState& gs, int p, int racesRun) {
  double sum = 0;
  for (int r = 1; r <= racesRun; ++r)
    sum += gs.raceProfit[p][r];
  return sum;
}

// The race that paid the player best (the first of equals); 0 when no race
// won or lost him anything.
int BestRace(const GameState& gs, int p, int racesRun) {
  int best = 0;
  bool any = false;
  for (int r = 1; r <= racesRun; ++r) {
    any = any || gs.raceProfit[p][r] != 0;
    if (best == 0 || gs.raceProfit[p][r] > gs.raceProfit[p][best]) best = r;
  }
  return any ? best : 0;
}

// Among today's players, by the day's result: equal results share a place.
int PlaceToday(const GameState& gs, int p, int racesRun) {
  int place = 1;
  for (int q = 1; q <= gs.playerCount; ++q)
    if (DayResult(gs, q, racesRun) > DayResult(gs, p, racesRun)) ++place;
  return place;
}

// Among every player of the season's database, by the season's earnings as
// the post-race update left them.
struct SeasonPlace {
  int place = 1;
  int players = 0;
};

SeasonPlace PlaceInSeason(const GameState& gs, int p) {
  SeasonPlace s;
  const double own = NetEarnings(gs, p);
  bool counted = false;
  for (int n = FIRST_DATABASE_RECORD; n <= LAST_DATABASE_RECORD; ++n) {
    const PlayerRecord r = ReadPlayer(n);
    if (r.initials == FREE_INITIALS) continue;
    ++s.players;
    if (n == gs.playerRecordNo[p]) {
      counted = true;
    } else if (r.bankroll - r.borrowed > own) {
      ++s.place;
    }
  }
  if (!counted) ++s.players;  // a spare record, outside the database
  return s;
}

template <class Value>
void WriteRow(const GameState& gs, int row, std::string_view label, Value value) {
  WriteAt(1, row, label);
  for (int p = 1; p <= gs.playerCount; ++p)
    WriteAt(PlayerColumn(p), row, value(p));
}

}  // namespace

void ShowDaySummary(const GameState& gs, const DayStart& start, int racesRun) {
  SetCursorVisible(false);
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  ClearScreen();
  WriteAt(1, 1, "GAME OVER");
  InColour(gs, colour::TITLE);
  WriteAt(26, 3,
          "The End Of Day " + Num(gs.dayNumber) + "  -  " + Num(racesRun) +
              (racesRun == 1 ? " Race" : " Races"));
  InColour(gs, colour::LABEL);
  WriteRow(gs, 5, "", [&](int p) { return "Player " + Num(p) + " " + gs.playerInitials[p].str(); });

  InColour(gs, colour::TEXT);
  WriteRow(gs, 7, "Today", [&](int p) {
    const double result = DayResult(gs, p, racesRun);
    return std::string(result > 0 ? "Won" : result < 0 ? "Lost" : "Even");
  });
  WriteRow(gs, 8, "  Day's Result",
           [&](int p) { return Money(DayResult(gs, p, racesRun), money::AMOUNT); });
  WriteRow(gs, 10, "Best Race", [&](int p) {
    const int best = BestRace(gs, p, racesRun);
    return best == 0 ? std::string("None") : "Race # " + Num(best);
  });
  WriteRow(gs, 11, "  Its Result", [&](int p) {
    const int best = BestRace(gs, p, racesRun);
    return best == 0 ? std::string() : Money(gs.raceProfit[p][best], money::AMOUNT);
  });
  WriteRow(gs, 13, "Borrowed Today",
           [&](int p) { return Money(gs.borrowed[p] - start.borrowed[p], money::AMOUNT); });
  WriteRow(gs, 14, "Borrowed In All",
           [&](int p) { return Money(BorrowedShown(gs, p), money::AMOUNT); });
  WriteRow(gs, 16, "Bankroll", [&](int p) { return Money(gs.bankroll[p], money::AMOUNT); });
  InColour(gs, colour::HEADING);
  WriteRow(gs, 17, "SEASON EARNINGS",
           [&](int p) { return Money(NetEarnings(gs, p), money::AMOUNT); });

  InColour(gs, colour::LABEL);
  WriteRow(gs, 19, "Place Today", [&](int p) {
    return Ordinal(PlaceToday(gs, p, racesRun)) + " Of " + Num(gs.playerCount);
  });
  WriteRow(gs, 20, "Season Place", [&](int p) {
    const SeasonPlace s = PlaceInSeason(gs, p);
    return Ordinal(s.place) + " Of " + Num(s.players);
  });
  SetTextColor(colour::TEXT);
  GotoXY(1, 22);
  SetCursorVisible(true);
}

}  // namespace torvale

// The season table of the player database.
#include "season_table.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/cp437.h"
#include "shell/fatal.h"

namespace torvale::tools {

namespace {

// Prints the season standings from the player file. Reading and printing are separate steps:
// ReadSeasonTable checks the file's length, collects the records in use and sorts them, and
// FormatSeasonTable takes the list in the order given and numbers the places from it. Earnings are
// worked out in both, as bankroll less borrowed, so a change to that sum must be made in both or
// the order will no longer match the printed column.
std::string Money(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%9.2f", v);
  return buffer;
}

bool IsFree(const PlayerRecord& p) { return p.initials == FREE_INITIALS; }

}  // namespace

std::vector<SeasonEntry> ReadSeasonTable() {
  const std::filesystem::path path = DataFilePath(PLAYER_FILE);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) FailFile(path.string(), "open", ec.value());
  RefuseLongerThanItsRecords(path, PLAYER_FILE, static_cast<long long>(size));
  // The division counts whole records only, and the cap keeps the loop below PLAYER_RECORDS. A
  // file of one record or none leaves the table empty.
  const int records = std::min<int>(PLAYER_RECORDS, static_cast<int>(size / PLAYER_RECORD_SIZE));

  std::vector<SeasonEntry> table;
  for (int n = 1; n < records; ++n) {  // record 0 is never a player's
    const PlayerRecord player = ReadPlayer(n);
    if (!IsFree(player)) table.push_back({n, player});
  }
  // Entries were added in rising record number, so a stable sort leaves ties in that order. A
  // bankroll of 1500 with 1000 borrowed (500) goes ahead of 3000 with 2800 borrowed (200).
  std::stable_sort(table.begin(), table.end(), [](const SeasonEntry& a, const SeasonEntry& b) {
    return a.player.bankroll - a.player.borrowed > b.player.bankroll - b.player.borrowed;
  });
  return table;
}

std::string FormatSeasonTable(const std::vector<SeasonEntry>& table) {
  if (table.empty()) return "No player has registered yet.\n";
  // Two heading lines over columns as wide as the figures below them.
  auto heading = [](const char* a, const char* b, const char* c, const char* d, const char* e,
                    const char* f, const char* g, const char* h, const char* i) {
    char line[96];
    // The first column's 8 characters match a row's place (2), two spaces, initials (3) and one
    // space; change the widths here and in the rows together.
    std::snprintf(line, sizeof line, "%-8s%9s %9s %9s %4s %5s %9s %9s %9s\n", a, b, c, d, e, f, g,
                  h, i);
    return std::string(line);
  };
  std::string out = heading("", "", "borrowed", "season", "", "", "best", "best", "best") +
                    heading("  player", "bankroll", "above", "earnings", "days", "races", "race",
                            "day", "season");
  int place = 0;
  bool spare = false;
  for (const SeasonEntry& e : table) {
    const PlayerRecord& p = e.player;
    char line[64];
    // Padded while still one byte a character, then shown as the game's
    // screen shows them: a typed letter with an accent is one character.
    std::snprintf(line, sizeof line, "%-3s", p.initials.str().c_str());
    const std::string initials = Cp437ToUtf8(line);
    std::snprintf(line, sizeof line, "%2d  %s ", ++place, initials.c_str());
    out += line;
    // With the stake of 1000, a player who borrowed 1500 in all and holds 1800 shows 500 above the
    // stake and earnings of 300.
    out += Money(p.bankroll) + " " + Money(p.borrowed - STARTING_STAKE) + " " +
           Money(p.bankroll - p.borrowed);
    std::snprintf(line, sizeof line, " %4d %5d", p.daysPlayed, p.racesPlayed);
    out += line;
    out += " " + Money(p.highRace) + " " + Money(p.highDay) + " " + Money(p.highSeason);
    out += e.recordNo < FIRST_DATABASE_RECORD ? " *\n" : "\n";
    // Remembers that some row got a star, so that the footnote appears only when there is one to
    // explain.
    spare = spare || e.recordNo < FIRST_DATABASE_RECORD;
  }
  if (spare) out += "\n* kept on a spare record: the database was full when he registered.\n";
  out +=
      "\nborrowed: what the player owes above the starting stake of $1000.00;\n"
      "earnings: the bankroll less everything borrowed, the stake included.\n";
  return out;
}

}  // namespace torvale::tools

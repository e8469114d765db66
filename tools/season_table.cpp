// The season table of the player database.
#include "season_table.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "shell/fatal.h"

namespace torvale::tools {

namespace {

std::string Money(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%11.2f", v);
  return buffer;
}

bool IsFree(const PlayerRecord& p) { return p.initials == "   "; }

}  // namespace

std::vector<SeasonEntry> ReadSeasonTable() {
  const std::filesystem::path path = DataFilePath(PLAYER_FILE);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) FailFile(path.string(), "open", ec.value());
  const int records = std::min<int>(PLAYER_RECORDS, static_cast<int>(size / PLAYER_RECORD_SIZE));

  std::vector<SeasonEntry> table;
  for (int n = 1; n < records; ++n) {  // record 0 is never a player's
    const PlayerRecord player = ReadPlayer(n);
    if (!IsFree(player)) table.push_back({n, player});
  }
  std::stable_sort(table.begin(), table.end(), [](const SeasonEntry& a, const SeasonEntry& b) {
    return a.player.bankroll - a.player.borrowed > b.player.bankroll - b.player.borrowed;
  });
  return table;
}

std::string FormatSeasonTable(const std::vector<SeasonEntry>& table) {
  if (table.empty()) return "No player has registered yet.\n";
  std::string out =
      "      player    bankroll    borrowed    earnings  days races   best race    best day"
      " best season\n";
  int place = 0;
  for (const SeasonEntry& e : table) {
    const PlayerRecord& p = e.player;
    char line[64];
    std::snprintf(line, sizeof line, "  %2d  %-6s", ++place, p.initials.str().c_str());
    out += line;
    out += Money(p.bankroll) + " " + Money(p.borrowed - STARTING_STAKE) + " " +
           Money(p.bankroll - p.borrowed);
    std::snprintf(line, sizeof line, " %5d %5d", p.daysPlayed, p.racesPlayed);
    out += line;
    out += " " + Money(p.highRace) + " " + Money(p.highDay) + " " + Money(p.highSeason);
    if (e.recordNo < 5) out += "  (spare record " + std::to_string(e.recordNo) + ")";
    out += "\n";
  }
  out +=
      "\nborrowed: what the player owes above the starting stake of $1000.00;\n"
      "earnings: the bankroll less everything borrowed, the stake included.\n";
  return out;
}

}  // namespace torvale::tools

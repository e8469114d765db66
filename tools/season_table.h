// The season table of the player database: every registered player with his
// money and his best results, the best earner first.
#pragma once

#include <string>
#include <vector>

#include "data/data_files.h"

namespace torvale::tools {

struct SeasonEntry {
  int recordNo = 0;
  PlayerRecord player;
};

// The registered players of the player file in the data folder (records
// 1..99 that do not hold three blanks), sorted by season earnings, highest
// first; equal earnings in record order. Reads only. A file shorter than a
// full database gives the players it holds.
std::vector<SeasonEntry> ReadSeasonTable();

// The table as text, one line per player under a heading.
std::string FormatSeasonTable(const std::vector<SeasonEntry>& table);

}  // namespace torvale::tools

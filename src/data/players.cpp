// The player database "P1.DAT": finding a player's record by his initials.
#include <cstdint>
#include <string_view>

#include "data/data_files.h"
#include "shell/text.h"

namespace torvale {

PlayerLookup FindPlayerRecord(std::string_view initials, int p) {
  PlayerLookup look;
  std::int16_t free = 0;
  for (int n = FIRST_DATABASE_RECORD; n <= LAST_DATABASE_RECORD; ++n) {
    PlayerRecord r = ReadPlayer(n);
    if (free == 0 && r.initials == FREE_INITIALS) free = static_cast<std::int16_t>(n);
    // Blanks around the initials (a record written as "AB ", typed as
    // " AB") would make players that every screen shows alike different.
    if (TrimBlanks(r.initials) == TrimBlanks(initials)) {
      look.recordNo = static_cast<std::int16_t>(n);
      look.found = true;
      look.record = r;
      return look;
    }
  }
  // A full database: the spare record of the player's number is taken over.
  look.recordNo = free != 0 ? free : static_cast<std::int16_t>(p);
  return look;
}

}  // namespace torvale

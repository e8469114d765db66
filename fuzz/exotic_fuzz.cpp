// The real track's trifecta, superfecta, quinella, daily double and pick
// dialogs on any keys, typed into their fields as a player might: never a
// crash, a ticket only of combinations the field can hold at a stake the
// dialog allows, its cost out of the bankroll and into its pool, no more
// than a dollar over the bankroll, no span ticket past the day's last race,
// and nothing written outside the bet box.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/virtual_console.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/sound.h"
#include "tote/tote.h"
#include "wagering/wagering.h"

namespace {

using namespace torvale;

void Check(bool holds) {
  if (!holds) std::abort();
}

// The screen outside the inside of the bet box (columns 36 to 74 of rows
// 14 to 24), which the dialog must leave as it was.
std::string Outside(const VirtualConsole& screen) {
  std::string text;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    const bool inBox = row >= 14 && row <= 24;
    text += inBox ? screen.TextAt(1, row, 35) + screen.TextAt(75, row, 6)
                  : screen.TextAt(1, row, SCREEN_COLUMNS);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  VirtualConsole screen;
  ScopedConsole console(screen);
  ScopedSound sound(screen);
  ScopedPrinter printer(screen);

  GameState gs;
  gs.track = Track::Real;
  gs.colorMonitor = 'Y';
  gs.playerCount = 1;
  gs.currentPlayer = 1;
  const Exotic kind = ALL_EXOTICS[data[0] % EXOTIC_KINDS];
  gs.raceNumber = static_cast<std::int16_t>(1 + data[1] % RACES_PER_DAY);
  gs.lastRace = static_cast<std::int16_t>(1 + data[2] % RACES_PER_DAY);
  // From in debt to more than any ticket costs.
  gs.bankroll[1] = (static_cast<int>(data[3]) - 16) * 25.0;
  ResetBetTables(gs);
  const double bankroll = gs.bankroll[1];
  screen.Keys(std::string_view(reinterpret_cast<const char*>(data + 4), size - 4));

  DrawBetBox(gs);
  const std::string outside = Outside(screen);
  try {
    EnterExoticBet(gs, kind);
  } catch (const ScriptExhausted&) {
    // The keys ran out before the dialog ended: what was bought stands.
  }
  Check(Outside(screen) == outside);

  const int bought = gs.exoticTicketCount + gs.liveTicketCount;
  Check(bought <= 1);
  Check(gs.exoticTicketCount == 0 || !SpansRaces(kind));
  Check(gs.liveTicketCount == 0 || SpansRaces(kind));
  const double paid = gs.exoticPlayers[static_cast<std::size_t>(ExoticIndex(kind))];
  if (bought == 0) {
    Check(gs.bankroll[1] == bankroll && paid == 0.0);
    return 0;
  }
  const ExoticTicket& t = SpansRaces(kind) ? gs.liveTicket[1] : gs.exoticTicket[1];
  Check(t.kind == kind && t.player == 1 && t.firstRace == gs.raceNumber);
  Check(LastLeg(kind, t.firstRace) <= gs.lastRace);
  Check(t.stake >= ExoticMinStake(kind) && t.stake <= MAX_STAKE &&
        t.stake == static_cast<int>(t.stake));
  for (int i = 0; i < 4; ++i)
    Check((t.picks[static_cast<std::size_t>(i)] != 0) == (i < ExoticPicks(kind)));
  Check(ComboCount(t) >= 1);
  const double cost = TicketCost(t);
  Check(cost <= bankroll + OVERDRAFT_ALLOWED);
  Check(gs.bankroll[1] == bankroll - cost && paid == cost);
  return 0;
}

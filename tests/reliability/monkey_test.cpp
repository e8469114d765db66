// Monkey play: whole days driven by random keys, typed lines, pastes and
// escape fragments, seeded so that a failing game can be played again. No
// crash, no game that does not end, and at the end each player's money in
// P1.DAT is what the ticket screens said: the season's net (bankroll less
// borrowed, the starting stake counted as borrowed) moved by the amounts
// won less the amounts wagered, race by race.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "reliability/day_check.h"
#include "shell/console.h"
#include "shell/fatal.h"
#include "support/test_support.h"

namespace torvale {
namespace {

// A random stream of what a player's hands can do, heavier on the keys
// that move a day on once the budget of wild keys is spent.
class Monkey {
 public:
  explicit Monkey(unsigned seed) : rng_(seed) {}

  std::string Next(bool wild) {
    static const std::string PROGRESS[] = {"X", "*", "\r", " ", "x", "N", "Y", "1"};
    static const std::string FRAGMENTS[] = {"\x1b",    "\x1b[",     "\x1b[1;5", "\x1bO",
                                            "\x1b[[A", "\x1b[200~", "\x9b",     "\xe9\xe9"};
    const int roll = Pick(100);
    if (roll < 12) return Bet();
    if (!wild || roll < 45) return PROGRESS[Pick(8)];
    if (roll < 70) return std::string(1, "WPSERODFJCNYX*0123456789 \r\b"[Pick(28)]);
    if (roll < 82) return TypedLine();
    if (roll < 90) return Paste();
    if (roll < 97) return FRAGMENTS[Pick(8)];
    return std::string(1, static_cast<char>(Pick(256)));  // any byte at all
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string TypedLine() {
    std::string line;
    for (int i = Pick(6); i >= 0; --i)
      line += "0123456789ABCDXYZ-. "[Pick(20)];
    return line + "\r";
  }
  // A bet as a player would try one, right or wrong: its kind, a horse
  // (or two), an amount and the confirmation.
  std::string Bet() {
    static const char* const KINDS[] = {"WW", "WP", "WS", "S", "EE", "EB", "EW"};
    std::string keys = KINDS[Pick(7)];
    keys += std::to_string(Pick(10)) + "\r";
    if (keys[0] == 'E') keys += std::to_string(Pick(10)) + "\r";
    keys += std::to_string(2 + Pick(60)) + "\r";
    return keys + (Pick(5) == 0 ? "N" : "Y");
  }
  std::string Paste() {
    std::string text;
    for (int i = 10 + Pick(40); i > 0; --i)
      text += static_cast<char>(32 + Pick(95));
    return text;
  }
  std::mt19937 rng_;
};

// The money of one player as his ticket screens showed it.
struct Shown {
  std::string initials;
  double wagered = 0.0;
  double won = 0.0;
};

double AmountAfter(const std::string& row, const std::string& label) {
  const std::size_t at = row.find(label);
  return at == std::string::npos ? 0.0 : std::atof(row.c_str() + at + label.size());
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  return s;
}

struct GameResult {
  bool ended = false;
  long keys = 0;
  std::map<int, Shown> players;  // by player number
  std::string fault;
};

GameResult PlayMonkeyGame(unsigned seed) {
  GameResult result;
  VirtualConsole screen;
  testing::ScopedScreen installed(screen);
  Monkey monkey(seed);
  GameState gs;
  constexpr long WILD_KEYS = 4000;
  constexpr long ALL_KEYS = 60000;
  std::map<std::pair<int, int>, bool> counted;  // (race, player) whose tickets were read
  screen.onKeyRead = [&] {
    // A ticket screen: who, and the amounts of the race for him.
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      const std::string text = screen.RowText(row);
      const std::string heading = "CASH YOUR TICKETS...     PLAYER # ";
      const std::size_t at = text.find(heading);
      if (at == std::string::npos) continue;
      const std::size_t number = at + heading.size();
      const int p = std::atoi(text.c_str() + number);
      for (int r = row + 1; r <= SCREEN_ROWS; ++r) {
        const std::string line = screen.RowText(r);
        if (line.find("Amount Wagered $") == std::string::npos) continue;
        if (!counted[{gs.raceNumber, p}]) {
          counted[{gs.raceNumber, p}] = true;
          Shown& shown = result.players[p];
          shown.initials = Trimmed(text.substr(number + 4, 3));
          shown.wagered += AmountAfter(line, "Amount Wagered $");
          shown.won += AmountAfter(line, "Amount Won $");
        }
        break;
      }
    }
    if (screen.keysLeft() == 0 && result.keys < ALL_KEYS) {
      const std::string keys = monkey.Next(result.keys < WILD_KEYS);
      result.keys += static_cast<long>(keys.size());
      screen.Keys(keys);
    }
  };
  try {
    RunGame(gs);
    result.ended = true;
  } catch (const ScriptExhausted&) {
    result.fault = "the day did not end within " + std::to_string(ALL_KEYS) + " keys";
  } catch (const std::exception& e) {
    result.fault = std::string("the game failed: ") + e.what();
  } catch (const GameInterrupted&) {
    result.ended = true;  // the keyboard's way out
  }
  return result;
}

TEST(MonkeyPlay, RandomHandsNeverBreakADayAndTheMoneyMatchesTheTicketScreens) {
  const int games = testing::Torture() ? 300 : 12;
  const unsigned first = 1000;
  long keys = 0;
  int players = 0;
  double wagered = 0.0;
  double won = 0.0;
  for (unsigned seed = first; seed < first + static_cast<unsigned>(games); ++seed) {
    testing::TempDataFolder folder;
    testing::WriteTestDataSet(14, seed);
    const GameResult game = PlayMonkeyGame(seed);
    keys += game.keys;
    ASSERT_TRUE(game.ended) << "seed " << seed << ": " << game.fault;
    for (const auto& [p, shown] : game.players) {
      bool found = false;
      for (int n = 1; n < PLAYER_RECORDS; ++n) {
        const PlayerRecord r = ReadPlayer(n);
        if (Trimmed(r.initials.str()) != shown.initials) continue;
        found = true;
        ++players;
        wagered += shown.wagered;
        won += shown.won;
        // A new player starts at a net of nothing: his bankroll is the
        // starting stake he was lent.
        EXPECT_NEAR(r.bankroll - r.borrowed, shown.won - shown.wagered, 0.005)
            << "seed " << seed << ", player " << p << " " << shown.initials << ": wagered "
            << shown.wagered << ", won " << shown.won;
      }
      EXPECT_TRUE(found) << "seed " << seed << ": no record for " << shown.initials;
    }
  }
  // The keys did buy tickets: a monkey that never bet would prove nothing.
  EXPECT_GT(wagered, 0.0);
  std::printf(
      "[ monkey ] %d games, %ld keys, %d players' money reconciled ($%.2f wagered, "
      "$%.2f won)\n",
      games, keys, players, wagered, won);
}

}  // namespace
}  // namespace torvale

// Monkey play on the real track: whole days driven by random keys that buy
// the trifecta, superfecta, quinella, daily double and picks as a player
// would try them, right or wrong, among wild keys. No crash, no day that
// does not end, every kind bought, and at every key every ticket held is
// one the dialogs could have sold: combinations of the field at a stake
// they allow, the daily double and picks within the day's card. At the
// end each player's money in P1.DAT is what tickets.csv says his tickets
// cost and returned, refunds of the daily double and picks included.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "game/game_cycle.h"
#include "shell/console.h"
#include "shell/fatal.h"
#include "support/test_support.h"
#include "wagering/wagering.h"

namespace torvale {
namespace {

class ExoticMonkey {
 public:
  explicit ExoticMonkey(unsigned seed) : rng_(seed) {}

  std::string Next(bool wild) {
    static const std::string PROGRESS[] = {"X", "*", "\r", " ", "N", "Y", "\x1b", "\b"};
    const int roll = Pick(100);
    if (roll < 30) return Bet();
    if (!wild || roll < 75) return PROGRESS[Pick(8)];
    if (roll < 90) return std::string(1, "IUQD34SBKWRA+?0123456789\r\b"[Pick(26)]);
    return Horses() + "\r";
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // A set of horses as a player types one: a few numbers (perhaps one
  // twice, or a 9), or A.
  std::string Horses() {
    if (Pick(6) == 0) return Pick(2) == 0 ? "A" : "a";
    std::string horses;
    for (int i = Pick(4); i >= 0; --i)
      horses += static_cast<char>('1' + Pick(Pick(10) == 0 ? 9 : 8));
    return horses;
  }
  // A kind, a form, the horses of each place or leg, a stake, an answer.
  std::string Bet() {
    static const char KINDS[] = "IUQD34";
    static const char FORMS[] = "SBKW";
    const char kind = KINDS[Pick(6)];
    std::string keys(1, kind);
    const bool span = kind == 'D' || kind == '3' || kind == '4';
    if (!span) keys += FORMS[Pick(4)];
    for (int i = 1 + Pick(4); i > 0; --i)
      keys += Horses() + "\r";
    keys += std::to_string(1 + Pick(Pick(8) == 0 ? 1200 : 4)) + "\r";
    return keys + (Pick(6) == 0 ? "N" : "Y");
  }
  std::mt19937 rng_;
};

// A fault in a ticket held, or nothing.
std::string TicketFault(const GameState& gs, const ExoticTicket& t) {
  if (t.player < 1 || t.player > gs.playerCount) return "a ticket of no player";
  if (t.stake < ExoticMinStake(t.kind) || t.stake > MAX_STAKE) return "a stake refused";
  if (ComboCount(t) < 1) return "a ticket of no combination";
  if (t.firstRace < 1 || t.firstRace > gs.raceNumber) return "a ticket of a race to come";
  if (LastLeg(t.kind, t.firstRace) > gs.lastRace) return "a ticket past the day's card";
  return "";
}

struct ExoticGame {
  bool ended = false;
  std::set<Exotic> bought;
  std::string fault;
};

ExoticGame PlayExoticMonkeyGame(unsigned seed) {
  ExoticGame game;
  VirtualConsole screen;
  testing::ScopedScreen installed(screen);
  ExoticMonkey monkey(seed);
  GameState gs;
  gs.track = Track::Real;
  gs.rng.FixDaySeed(seed);
  constexpr long WILD_KEYS = 6000;
  constexpr long ALL_KEYS = 80000;
  long keys = 0;
  screen.onKeyRead = [&] {
    for (int k = 1; k <= gs.exoticTicketCount; ++k) {
      game.bought.insert(gs.exoticTicket[k].kind);
      if (const std::string f = TicketFault(gs, gs.exoticTicket[k]); !f.empty()) game.fault = f;
    }
    for (int k = 1; k <= gs.liveTicketCount; ++k) {
      game.bought.insert(gs.liveTicket[k].kind);
      if (const std::string f = TicketFault(gs, gs.liveTicket[k]); !f.empty()) game.fault = f;
    }
    if (screen.keysLeft() == 0 && keys < ALL_KEYS) {
      const std::string next = monkey.Next(keys < WILD_KEYS);
      keys += static_cast<long>(next.size());
      screen.Keys(next);
    }
  };
  try {
    RunGame(gs);
    game.ended = true;
  } catch (const ScriptExhausted&) {
    game.fault = "the day did not end within " + std::to_string(ALL_KEYS) + " keys";
  } catch (const std::exception& e) {
    game.fault = std::string("the game failed: ") + e.what();
  } catch (const GameInterrupted&) {
    game.ended = true;
  }
  return game;
}

std::string WithoutBlanks(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
    s.pop_back();
  return s;
}

// Each player's net of the day by tickets.csv: what his tickets returned
// less what they cost (a refund returns the whole cost), by initials.
std::map<std::string, double> NetByTicketLog() {
  std::map<std::string, double> net;
  std::ifstream log(DataFilePath(TICKETS_LOG));
  std::string line;
  std::getline(log, line);  // the header
  while (std::getline(log, line)) {
    std::vector<std::string> cells;
    std::stringstream fields(WithoutBlanks(line));
    for (std::string cell; std::getline(fields, cell, ',');)
      cells.push_back(cell);
    if (cells.size() < 7 || cells[3] == "none") continue;
    net[cells[2]] += std::atof(cells[6].c_str()) - std::atof(cells[5].c_str());
  }
  return net;
}

TEST(ExoticMonkeyPlay, RandomHandsBuyEveryKindOnTheRealTrackAndNeverBreakADay) {
  const int games = testing::Torture() ? 60 : 4;
  std::set<Exotic> bought;
  int reconciled = 0;
  for (unsigned seed = 2000; seed < 2000 + static_cast<unsigned>(games); ++seed) {
    testing::TempDataFolder folder;
    testing::WriteTestDataSet(3, seed);
    const ExoticGame game = PlayExoticMonkeyGame(seed);
    ASSERT_TRUE(game.ended) << "seed " << seed << ": " << game.fault;
    EXPECT_EQ(game.fault, "") << "seed " << seed;
    bought.insert(game.bought.begin(), game.bought.end());
    // A new player starts at a net of nothing: his bankroll is the
    // starting stake he was lent.
    for (const auto& [initials, net] : NetByTicketLog()) {
      bool found = false;
      for (int n = 1; n < PLAYER_RECORDS; ++n) {
        const PlayerRecord r = ReadPlayer(n);
        if (WithoutBlanks(r.initials.str()) != initials) continue;
        found = true;
        ++reconciled;
        EXPECT_NEAR(r.bankroll - r.borrowed, net, 0.005)
            << "seed " << seed << ", player " << initials;
      }
      EXPECT_TRUE(found) << "seed " << seed << ": no record for " << initials;
    }
  }
  EXPECT_EQ(bought.size(), static_cast<std::size_t>(EXOTIC_KINDS));
  EXPECT_GT(reconciled, 0);
}

}  // namespace
}  // namespace torvale

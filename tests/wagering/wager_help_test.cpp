// The help page of the wager menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/console.h"
#include "wagering/betting_fixture.h"

namespace torvale {
namespace {

bool AtMenuKey(const VirtualConsole& s) {
  return s.WhereX() == 11 && s.WhereY() == 25 && s.TextAt(1, 25, 10) == " Select  [";
}

// Every cell with its colours, and where the cursor is and whether it shows.
std::string Everything(const VirtualConsole& s) {
  std::string all = s.ScreenText();
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      all += static_cast<char>('A' + s.ColourAt(column, row));
      all += static_cast<char>('0' + s.CellAt(column, row).bg);
    }
  return all + std::to_string(s.WhereX()) + "," + std::to_string(s.WhereY()) +
         (s.cursorVisible() ? "+" : "-");
}

TEST(WagerHelp, TellsEveryBetWhatItPaysAndCostsTheLimitsAndTheKeys) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  std::string page;
  bool cursorShown = true;
  t.screen.onKeyRead = [&] {
    if (t.screen.TextAt(30, 1, 21) == "HOW TO BET AT TORVALE") {
      page = t.screen.ScreenText();
      cursorShown = t.screen.cursorVisible();
    }
  };
  t.screen.Keys("? *");
  RunBettingStage(gs);
  ASSERT_FALSE(page.empty());
  EXPECT_FALSE(cursorShown);
  // The figures as the game's constants hold them, so that the page and
  // this test follow a change of any of them.
  const auto dollars = [](double amount) { return "$" + std::to_string(static_cast<int>(amount)); };
  const auto cents = [](double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", amount);
    return std::string(text);
  };
  const auto stakes = [&](int minimum) {
    return "Stake " + dollars(minimum) + " to " + dollars(MAX_STAKE) + " a ticket.";
  };
  const std::string straights = std::to_string(STRAIGHT_SLOTS);
  const std::string exactas = std::to_string(EXACTA_SLOTS);
  const std::vector<std::string> told = {
      "WIN    the horse must finish 1st",
      "PLACE 1st or 2nd",
      "SHOW 1st, 2nd or 3rd",
      "at the payoff of a $2 ticket",
      "WIN & PLACE on one horse",
      "2 tickets = 2 x stake",
      "WIN, PLACE & SHOW on one horse",
      "3 tickets = 3 x stake",
      "PLACE & SHOW on one horse",
      stakes(MIN_STAKE),
      "the 1st and the 2nd horse in that order, at the payoff of a $5",
      stakes(MIN_EXACTA_STAKE),
      "<S> SINGLE",
      "<B> BOX",
      "6 tickets = 6 x stake",
      "<W> WHEEL",
      "7 tickets = 7 x stake",
      "W: H1 wins, any other 2nd.   P: any other wins, H1 2nd.",
      straights + " win, " + straights + " place, " + straights + " show and " + exactas +
          " exacta",
      "A wheel takes all " + exactas + ":",
      "up to " + cents(OVERDRAFT_ALLOWED) + " more than your bankroll",
      "made up to " + cents(BANKROLL_FLOOR) + " with a loan",
      "<O> fresh odds",
      "<?> or <H> this help",
      "<*> begins the race",
      "Press <Any> Key To Continue",
  };
  for (const std::string& text : told)
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// However the help is asked for and left, the menu is back as it was: the
// same screen, the same odds and post time, the same turn, and the key
// that left the help does nothing at the menu.
TEST(WagerHelp, AnyKeyPutsTheMenuBackAsItWas) {
  // The key that asks for the help, then the one that leaves it.
  for (const char* keys : {"? ", "H*", "hE", "?N", "?\r"}) {
    for (const char monitor : {'Y', 'N'}) {
      SCOPED_TRACE(std::string(keys) + (monitor == 'Y' ? " colour" : " monochrome"));
      testing::ScreenTest t;
      GameState gs = testing::BettingState(2, monitor);
      std::vector<std::string> menus;
      std::vector<int> postTimes;
      std::vector<double> pools;
      std::vector<int> players;
      std::vector<int> helpColours;
      t.screen.onKeyRead = [&] {
        if (AtMenuKey(t.screen)) {
          menus.push_back(Everything(t.screen));
          postTimes.push_back(gs.postTimeMinutes);
          pools.push_back(gs.winPoolNet + gs.winPool[1]);
          players.push_back(gs.currentPlayer);
        } else {
          helpColours.push_back(t.screen.ColourAt(1, 3));
        }
      };
      t.screen.Keys(keys).Keys("**");
      RunBettingStage(gs);
      ASSERT_EQ(menus.size(), 3u);  // before the help, after it, and the second *
      EXPECT_EQ(menus[1], menus[0]);
      EXPECT_EQ(postTimes[1], postTimes[0]);
      EXPECT_EQ(pools[1], pools[0]);
      EXPECT_EQ(players[1], 1);
      EXPECT_EQ(players[2], 2);
      EXPECT_EQ(t.screen.beeps(), 0);
      ASSERT_EQ(helpColours.size(), 1u);
      EXPECT_EQ(helpColours[0], monitor == 'Y' ? 10 : 14);
    }
  }
}

TEST(WagerHelp, TheMenuOffersIt) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState();
  std::string offer;
  int colour = -1;
  t.screen.onKeyRead = [&] {
    offer = t.screen.TextAt(5, 24, 8);
    colour = t.screen.ColourAt(5, 24);
  };
  t.screen.Keys("*");
  RunBettingStage(gs);
  EXPECT_EQ(offer, "<?> Help");
  EXPECT_EQ(colour, 10);
}

}  // namespace
}  // namespace torvale

// The betting stage: whose turn it is, when betting closes, the menu panel
// and key bar, the keys that redraw the odds, and the review of tickets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/betting_fixture.h"

namespace torvale {
namespace {

// The text is 79 characters long, one short of the 80-column row. A test that reads the whole row
// therefore adds one blank.
const std::string KEY_BAR =
    " Select  [ ]  <F> Racing Form & Data Files  <T> Tote Board  <*> To Begin Race  ";

// True while the betting menu waits for its key. The ten characters " Select  [" end at column 10,
// so the key slot is column 11. The text is checked as well as the cursor, so that a read at the
// same place on another screen does not count.
bool AtMenuKey(const VirtualConsole& s) {
  return s.WhereX() == 11 && s.WhereY() == 25 && s.TextAt(1, 25, 10) == " Select  [";
}

// The hook runs before the key takes effect, so each entry is the player who is about to press
// that key. The number of entries is also the number of menu reads the script must cause.
TEST(BettingStage, TurnsAndTheCloseOfBetting) {
  struct Case {
    int players;
    const char* keys;
    std::vector<int> playerAtEachKey;
  };
  // The turn count starts at 1 and goes up with each N and each passing *. A * closes betting once
  // the count has reached the number of players, and otherwise passes the turn. With two players,
  // "NN*" counts 1, 2, 3, so the * closes although player 1 is at the menu again. With three,
  // "*N*" reaches 3 just in time for the last *.
  const Case cases[] = {
      {1, "*", {1}},                  // one player: * closes at once
      {2, "**", {1, 2}},              // * passes to player 2, whose * closes
      {2, "NN*", {1, 2, 1}},          // turns taken already 3: * closes at once
      {2, "N*", {1, 2}},              //
      {3, "*N*", {1, 2, 3}},          // a passing * counts a turn like N
      {4, "****", {1, 2, 3, 4}},      //
      {3, "NNNN*", {1, 2, 3, 1, 2}},  // N wraps from the last player to the first
      {1, "NZ*", {1, 1, 1}},          // N with one player stays; Z beeps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.players) + " players, keys " + c.keys);
    testing::ScreenTest t;
    GameState gs = testing::BettingState(c.players);
    std::vector<int> players;
    t.screen.onKeyRead = [&] {
      if (AtMenuKey(t.screen)) players.push_back(gs.currentPlayer);
    };
    t.screen.Keys(c.keys);
    RunBettingStage(gs);
    EXPECT_EQ(t.screen.keysLeft(), 0u);
    EXPECT_EQ(players, c.playerAtEachKey);
    EXPECT_EQ(gs.bettingClosed, 1);
    EXPECT_EQ(gs.oddsFinal, 1);
    // A key the menu does not know costs one beep and leaves the player and the turn count as they
    // were.
    EXPECT_EQ(t.screen.beeps(), std::string(c.keys).find('Z') != std::string::npos ? 1 : 0);
  }
}

TEST(BettingStage, TheMenuPanelAndTheKeyBar) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState(2);
  // An amount with cents and fewer digits than the other player's 1000.00 shows that the figures
  // stay aligned on the right.
  gs.bankroll[2] = 12.5;
  std::vector<std::string> panels;
  t.screen.onKeyRead = [&] {
    // The checks below run at both menu reads, the N of player 1 and the * of player 2, so the
    // panel has to be right after a change of player too.
    if (!AtMenuKey(t.screen)) return;
    auto& s = t.screen;
    EXPECT_EQ(s.TextAt(5, 13, 22), "PLACE YOUR BETS       ");
    EXPECT_EQ(s.ColourAt(5, 13), 12);
    panels.push_back(s.TextAt(5, 15, 15) + "|" + s.TextAt(5, 17, 21));
    EXPECT_EQ(s.ColourAt(5, 15), 11);
    EXPECT_EQ(s.ColourAt(5, 17), 11);
    const std::vector<std::pair<std::pair<int, int>, std::string>> options = {
        {{5, 19}, "WAGER OPTIONS"},  {{5, 20}, "<E> xacta"}, {{16, 20}, "<W> in"},
        {{5, 21}, "<P> lace"},       {{16, 21}, "<S> how"},  {{5, 22}, "<N> ext Player"},
        {{5, 23}, "<R> eview Bets"},
    };
    for (const auto& [at, text] : options) {
      EXPECT_EQ(s.TextAt(at.first, at.second, static_cast<int>(text.size())), text);
      EXPECT_EQ(s.ColourAt(at.first, at.second), 10) << text;
    }
    EXPECT_EQ(s.TextAt(1, 25, 80), KEY_BAR + " ");  // the bar fills the row
    // Both ends of the row and the key slot itself, so a bar that stops short or a slot in another
    // colour is noticed.
    for (int column : {1, 11, 80}) {
      EXPECT_EQ(s.ColourAt(column, 25), 15);
      EXPECT_EQ(s.CellAt(column, 25).bg, 1);
    }
    // The program and the odds line stay above.
    EXPECT_EQ(s.TextAt(4, 10, 14), "CURRENT ODDS  ");
    EXPECT_EQ(s.TextAt(36, 1, 7), "PROGRAM");
  };
  t.screen.Keys("N*");
  RunBettingStage(gs);
  EXPECT_EQ(panels, (std::vector<std::string>{"Player  1.  AAA|$   1000.00 Avaliable",
                                              "Player  2.  BBB|$     12.50 Avaliable"}));
  // The stored text is nine characters wide. The panel puts "$ " in front of it, which gives the
  // eleven characters before the blank and the last word.
  EXPECT_EQ(gs.screen.bankrollText[2], "    12.50");
  EXPECT_EQ(t.screen.textColour(), 14);
  EXPECT_EQ(t.screen.backgroundColour(), 0);
}

// Each return to fresh odds takes a minute off the post time, down to a floor of 1. The tote board
// takes a minute of its own, so "T " goes from 3 to 1, while a visit to the form goes from 3 to 2.
TEST(BettingStage, PostTimeAndTheOddsMoveWithEachRefresh) {
  struct Case {
    const char* keys;                    // before the closing *
    std::vector<std::string> postTimes;  // on the odds line at each menu key
    bool toteBoardShown;
    bool formShown = false;
  };
  const Case cases[] = {
      {"", {"POST TIME IN 3 MIN"}, false},
      {"O", {"POST TIME IN 3 MIN", "POST TIME IN 2 MIN"}, false},
      {"OOO",
       {"POST TIME IN 3 MIN", "POST TIME IN 2 MIN", "POST TIME IN 1 MIN", "POST TIME IN 1 MIN"},
       false},
      // F, then X to leave the form: the card and fresh odds again.
      {"FX", {"POST TIME IN 3 MIN", "POST TIME IN 2 MIN"}, false, true},
      {"T ", {"POST TIME IN 3 MIN", "POST TIME IN 1 MIN"}, true},  // the board shows one too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys ") + c.keys);
    testing::ScreenTest t;
    GameState gs = testing::BettingState(2);
    std::vector<std::string> postTimes;
    bool board = false;
    bool form = false;
    // The menu reads supply the post times. The two flags look at the top row at any read, because
    // the board and the form wait for keys of their own.
    t.screen.onKeyRead = [&] {
      if (AtMenuKey(t.screen)) postTimes.push_back(t.screen.TextAt(4, 11, 18));
      if (t.screen.TextAt(36, 1, 10) == "TOTE BOARD") board = true;
      if (t.screen.RowText(1).find("RACING FORM") != std::string::npos) form = true;
    };
    // N hands the turn to player 2, whose * then closes betting. The reading taken at the N is the
    // last one a case lists, and it shows the effect of the case's final key.
    t.screen.Keys(std::string(c.keys) + "N*");
    // The starting figure comes from a second state built in the same way. Even the case with no
    // keys must end above it, so public money arrives without any refresh.
    const double winBefore = [&] {
      GameState probe = testing::BettingState(2);
      return probe.winPoolNet;
    }();
    RunBettingStage(gs);
    postTimes.pop_back();  // player 2's closing *
    EXPECT_EQ(postTimes, c.postTimes);
    EXPECT_EQ(board, c.toteBoardShown);
    EXPECT_EQ(form, c.formShown);
    EXPECT_GT(gs.winPoolNet, winBefore);  // the public has bet
    EXPECT_EQ(gs.bettingClosed, 1);
  }
}

TEST(BettingStage, EveryRefreshAddsPublicMoneyAndFreshOdds) {
  // The same card with the same draws: each O is one more portion.
  double previous = 0;
  // Each round starts from a new console and a new state and differs only in the number of O keys.
  // The round without an O supplies the first figure to compare with, and later rounds must end
  // higher than the one before.
  for (int refreshes = 0; refreshes <= 3; ++refreshes) {
    testing::ScreenTest t;
    GameState gs = testing::BettingState(1);
    t.screen.Keys(std::string(static_cast<std::size_t>(refreshes), 'O') + "*");
    RunBettingStage(gs);
    if (refreshes > 0) {
      EXPECT_GT(gs.placePoolNet, previous) << refreshes;
    }
    previous = gs.placePoolNet;
  }
}

// A win and place bet of $10 on horse 4 is followed from the menu through the bet box and back. It
// costs 2 x 10, so the panel must go from 1000 to 980.
TEST(BettingStage, ABetFromTheMenuDebitsAndTheMenuComesBack) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState(1);
  bool boxChecked = false;
  t.screen.onKeyRead = [&] {
    auto& s = t.screen;
    // The box is checked once, at the first read that finds the dialog's title. Later reads in the
    // same dialog return here.
    if (boxChecked || s.TextAt(49, 14, 12) != "WIN WAGERING") return;
    boxChecked = true;
    // The frame spans columns 35 to 75 and rows 13 to 25, which leaves 39 columns inside. Its
    // bottom edge lies on the row of the key bar, so the bar has to give way while a dialog is
    // open.
    EXPECT_EQ(s.TextAt(35, 13, 41), "\xDA" + std::string(39, '\xC4') + "\xBF");
    EXPECT_EQ(s.TextAt(35, 25, 41), "\xC0" + std::string(39, '\xC4') + "\xD9");
    for (int row = 14; row <= 24; ++row) {
      EXPECT_EQ(s.TextAt(35, row, 1), "\xB3") << row;
      EXPECT_EQ(s.TextAt(75, row, 1), "\xB3") << row;
    }
    EXPECT_EQ(s.ColourAt(35, 13), 10);
    EXPECT_EQ(s.ColourAt(75, 25), 10);
    EXPECT_EQ(
        s.TextAt(1, 25, 34),
        testing::Placed({{2, std::string(FIELD_KEYS)}}).substr(0, 34));  // the key bar is gone
    EXPECT_EQ(s.TextAt(76, 25, 5), std::string(5, ' '));
  };
  std::string panelAfter, rightAfter;
  t.screen.Keys("W").Keys("P").Line("4").Line("10").Keys("Y");
  t.screen.Keys("*");
  t.screen.onDelay = nullptr;
  // The console holds a single hook, so the first one is copied and called from the second.
  // Without this the box checks would be lost when the new hook is set.
  auto inner = t.screen.onKeyRead;
  t.screen.onKeyRead = [&] {
    inner();
    // With one key left the menu is waiting for the closing *, so this is the read after the bet
    // and not the one that opened the dialog.
    if (AtMenuKey(t.screen) && t.screen.keysLeft() == 1) {
      panelAfter = t.screen.TextAt(5, 17, 21);
      for (int row = 13; row <= 24; ++row)
        rightAfter += t.screen.TextAt(35, row, 46);
    }
  };
  RunBettingStage(gs);
  EXPECT_TRUE(boxChecked);
  EXPECT_EQ(panelAfter, "$    980.00 Avaliable");
  EXPECT_EQ(rightAfter, std::string(12 * 46, ' '));  // the right panel is cleared
  // Straight tickets fill slot 2 first and slot 1 second. One win and place bet puts a ticket in
  // both tables.
  EXPECT_EQ(gs.winTicketHorse[2][1], 4);
  EXPECT_EQ(gs.placeTicketHorse[2][1], 4);
  EXPECT_TRUE(t.screen.cursorVisible());
}

// Both dialogs are left with Escape after a refused field. The menu is read four times: for W, for
// S, for the * that passes the turn to player 2, and for the * that closes betting.
TEST(BettingStage, AFaultyFieldNeverClosesBetting) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState(2);
  int menuKeys = 0;
  t.screen.onKeyRead = [&] {
    if (AtMenuKey(t.screen)) ++menuKeys;
    // The second menu read is the first one after a refusal, when betting must still be open and
    // the S key still has to work.
    if (AtMenuKey(t.screen) && menuKeys == 2) {
      EXPECT_EQ(gs.bettingClosed, 0);
    }
  };
  // A letter for the horse: refused, and player 1 is still at the menu.
  t.screen.Keys("W").Keys("W").Line("a").Keys("\x1b");
  t.screen.Keys("S").Line("").Keys("\x1b");
  t.screen.Keys("**");
  RunBettingStage(gs);
  EXPECT_EQ(menuKeys, 4);
  EXPECT_EQ(gs.screen.betErrorKind, ' ');
  EXPECT_EQ(gs.bankroll[1], 1000.0);
  EXPECT_EQ(gs.winBetsLeft[1], 2);
}

TEST(BettingStage, AMonochromeScreenStaysInFourteenOnBlackThroughEveryDialog) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState(1, 'N');
  t.screen.SetTextColor(14);  // as registration leaves it
  std::vector<std::string> faults;
  // Scans the whole screen and stops at the first wrong cell, so a bad moment adds one entry that
  // names its place and not one for each cell it spoils.
  auto check = [&](const char* when) {
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        const Cell& c = t.screen.CellAt(column, row);
        if (c.fg != 14 || c.bg != 0 || c.blink) {
          faults.push_back(std::string(when) + " at " + std::to_string(column) + ", " +
                           std::to_string(row));
          return;
        }
      }
    }
  };
  // Between them the two hooks look at the screens that wait for a key and at the refusal
  // messages, which are only visible during a delay.
  t.screen.onKeyRead = [&] { check("a key"); };
  t.screen.onDelay = [&](int) { check("a wait"); };
  auto& s = t.screen;
  s.Keys("W").Keys("P").Line("4").Line("10").Keys("Y");                     // accepted
  s.Keys("W").Keys("W").Line("9").Line("10").Keys("Y");                     // 'E'
  s.Keys("P").Keys("P").Line("2").Line("999").Keys("Y");                    // 'M'
  // The box of three takes six of the seven exacta tickets. The wheel on the next line needs
  // seven, so it is refused as soon as its form key is typed.
  s.Keys("E").Keys("B").Line("1").Line("2").Line("3").Line("5").Keys("Y");  // a box
  s.Keys("E").Keys("W");                                                    // none left
  // Two show bets use up the show tickets, so the place and show bet after them runs into the
  // empty show counter.
  for (int show = 0; show < 2; ++show)
    s.Keys("S").Line("1").Line("2").Keys("Y");
  s.Keys("P").Keys("S");  // then "Shows Bets"
  s.Keys("R").Keys(" ").Keys("T").Keys(" ").Keys("O").Keys("Z").Keys("*");
  RunBettingStage(gs);
  EXPECT_EQ(s.keysLeft(), 0u);
  EXPECT_EQ(gs.showBetsLeft[1], 0);
  // Comparing with an empty list makes a failure print the places that were recorded.
  EXPECT_EQ(faults, std::vector<std::string>{});
}

// Exacta slots are listed upwards from 1, but straight slots from 2 down to 1, since slot 2 is
// filled first. The win on horse 4 in slot 2 therefore comes before the win on horse 7 in slot 1.
TEST(ReviewBets, ListsExactasBySlotThenStraightTicketsInTheOrderBought) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState(2);
  gs.currentPlayer = 2;
  gs.exactaTicketFirst[1][2] = 2;
  gs.exactaTicketSecond[1][2] = 5;
  gs.exactaTicketAmount[1][2] = 5;
  gs.exactaTicketFirst[2][2] = 5;
  gs.exactaTicketSecond[2][2] = 2;
  gs.exactaTicketAmount[2][2] = 1000;
  gs.winTicketHorse[2][2] = 4;  // bought first
  gs.winTicketAmount[2][2] = 10;
  gs.winTicketHorse[1][2] = 7;
  gs.winTicketAmount[1][2] = 3;
  gs.showTicketHorse[2][2] = 8;
  gs.showTicketAmount[2][2] = 20;
  gs.placeTicketHorse[2][1] = 1;  // player 1's: not listed
  gs.placeTicketAmount[2][1] = 2;
  // The bar is put on the screen first, so that the check of row 25 below proves the review wipes
  // it.
  t.screen.GotoXY(1, 25);
  t.screen.Write(KEY_BAR);
  std::pair<int, int> cursor;
  bool cursorShown = true;
  // The cursor is hidden only while the review waits, so its state has to be caught at the read.
  // By the time the call returns it is visible again.
  t.screen.onKeyRead = [&] {
    cursor = {t.screen.WhereX(), t.screen.WhereY()};
    cursorShown = t.screen.cursorVisible();
  };
  t.screen.Keys(" ");
  ReviewBets(gs);

  auto& s = t.screen;
  EXPECT_EQ(s.TextAt(5, 13, 16), "REVIEW YOUR BETS");
  EXPECT_EQ(s.ColourAt(5, 13), 12);
  const std::vector<std::string> lines = {
      "EXACTA     2 & 5    $   5.00", "EXACTA     5 & 2    $1000.00",
      "WIN          4      $  10.00", "WIN          7      $   3.00",
      "SHOW         8      $  20.00",
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = 13 + static_cast<int>(i);
    EXPECT_EQ(s.TextAt(44, row, 28), lines[i]) << row;
    EXPECT_EQ(s.ColourAt(44, row), 14) << row;
  }
  // Row 18 is the first row after the five tickets. It must be blank, which shows that neither
  // empty slots nor the other player's place ticket are listed.
  EXPECT_EQ(s.TextAt(44, 18, 28), std::string(28, ' '));
  EXPECT_EQ(s.TextAt(5, 25, 27), "Press <Any> Key To Continue");
  EXPECT_EQ(s.ColourAt(5, 25), 11);
  EXPECT_EQ(s.TextAt(32, 25, 49), std::string(49, ' '));  // the old key bar is gone
  // The prompt takes columns 5 to 31, and the cursor waits one blank further on.
  EXPECT_EQ(cursor, (std::pair{33, 25}));
  EXPECT_FALSE(cursorShown);
  EXPECT_TRUE(s.cursorVisible());
}

// The longest possible list: seven exactas from one wheel and two tickets each for win, place and
// show make 13 lines, exactly rows 13 to 25. The last ticket shares its row with the prompt for a
// key.
TEST(ReviewBets, ThirteenTicketsFillRows13To25) {
  testing::ScreenTest t;
  GameState gs = testing::BettingState(1);
  t.screen.Keys("E").Keys("W").Line("1").Line("W").Line("5").Keys("Y");
  for (const char* kind : {"W", "P", "S"}) {
    for (const char* horse : {"2", "3"}) {
      t.screen.Keys(kind);
      // The win and place dialogs ask for a kind first, and repeating the letter picks the kind
      // that buys a single ticket. The show dialog starts with the horse, so an extra key would
      // put the script out of step.
      if (std::string(kind) != "S") t.screen.Keys(kind);
      t.screen.Line(horse).Line("2").Keys("Y");
    }
  }
  t.screen.Keys("R").Keys(" ").Keys("*");
  std::vector<std::string> rows;
  t.screen.onKeyRead = [&] {
    // Only the review's own wait is copied. Reads at the menu and in the dialogs would add rows of
    // other screens.
    if (t.screen.TextAt(5, 25, 27) != "Press <Any> Key To Continue") return;
    for (int row = 13; row <= 25; ++row)
      rows.push_back(t.screen.TextAt(44, row, 28));
  };
  RunBettingStage(gs);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "EXACTA     1 & 2    $   5.00");
  EXPECT_EQ(rows[6], "EXACTA     1 & 8    $   5.00");
  EXPECT_EQ(rows[7], "WIN          2      $   2.00");
  EXPECT_EQ(rows[8], "WIN          3      $   2.00");
  EXPECT_EQ(rows[12], "SHOW         3      $   2.00");
  // The wheel costs 7 x 5 = 35 and the six straight bets 6 x 2 = 12, which leaves 953.
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000.0 - 35 - 12);
}

}  // namespace
}  // namespace torvale

// The real track's wager menu with its other bets, the review listing
// them (the daily double and picks with their races) and taking this
// race's back, and the help's page on them; the classic menu without them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/console.h"
#include "tote/tote.h"
#include "wagering/betting_fixture.h"

namespace torvale {
namespace {

using testing::F;
using testing::K;

bool AtTheMenuKey(const VirtualConsole& s) {
  return s.WhereX() == 11 && s.WhereY() == 25 && s.TextAt(1, 25, 10) == " Select  [";
}

GameState OnTrack(Track track) {
  GameState gs = testing::BettingState();
  gs.track = track;
  return gs;
}

// The menu panel's rows 19 to 24, columns 1 to 34.
std::vector<std::string> MenuRows(const VirtualConsole& s) {
  std::vector<std::string> rows;
  for (int row = 19; row <= 24; ++row)
    rows.push_back(s.TextAt(1, row, 34));
  return rows;
}

TEST(ExoticMenu, TheRealTrackOffersItsOtherBetsBesideTheMenusOwn) {
  struct Case {
    Track track;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {Track::Classic,
       {"    WAGER OPTIONS                 ", "    <E> xacta  <W> in             ",
        "    <P> lace   <S> how            ", "    <N> ext Player                ",
        "    <R> eview Bets                ", "    <?> Help                      "}},
      {Track::Real,
       {"    WAGER OPTIONS <D> Daily Double", "    <E> xacta  <W> in  <3> Pick 3 ",
        "    <P> lace   <S> how <4> Pick 4 ", "    <N> ext Player  <I> Trifecta  ",
        "    <R> eview Bets  <U> Superfecta", "    <?> Help        <Q> Quinella  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TrackName(c.track));
    testing::ScreenTest t;
    GameState gs = OnTrack(c.track);
    std::vector<std::string> rows;
    t.screen.onKeyRead = [&] {
      if (AtTheMenuKey(t.screen) && rows.empty()) rows = MenuRows(t.screen);
    };
    t.screen.Keys("*");
    RunBettingStage(gs);
    EXPECT_EQ(rows, c.rows);
    for (int row = 19; row <= 24; ++row)
      if (c.track == Track::Real) {
        EXPECT_EQ(t.screen.ColourAt(30, row), 10) << row;
      }
  }
}

// Each key opens its dialog on the real track; on the classic track the
// same keys are no option and beep.
TEST(ExoticMenu, EachKeyOpensItsDialogOnTheRealTrackOnly) {
  const std::pair<char, std::string> keys[] = {
      {'I', "TRIFECTA WAGERING"},     {'U', "SUPERFECTA WAGERING"}, {'Q', "QUINELLA WAGERING"},
      {'D', "DAILY DOUBLE WAGERING"}, {'3', "PICK 3 WAGERING"},     {'4', "PICK 4 WAGERING"},
  };
  for (const Track track : {Track::Classic, Track::Real}) {
    for (const auto& [key, heading] : keys) {
      SCOPED_TRACE(std::string(TrackName(track)) + " " + key);
      testing::ScreenTest t;
      GameState gs = OnTrack(track);
      std::string seen;
      t.screen.onKeyRead = [&] {
        if (seen.empty() && t.screen.ScreenText().find(heading) != std::string::npos)
          seen = heading;
      };
      // The dialog is left at its first key (the form, or the first leg).
      t.screen.Keys(track == Track::Real ? std::string(1, key) + "\x1b*"
                                         : std::string(1, key) + "*");
      RunBettingStage(gs);
      EXPECT_EQ(t.screen.keysLeft(), 0u);
      EXPECT_EQ(seen.empty(), track == Track::Classic);
      EXPECT_EQ(t.screen.beeps(), track == Track::Classic ? 1 : 0);
      // The dialog's lines go with it: the right panel is clear again.
      for (int row = 13; row <= 24; ++row)
        EXPECT_EQ(t.screen.TextAt(36, row, 40), std::string(40, ' ')) << row;
    }
  }
}

// Player 1's real-track tickets after his exacta box (A, B): a trifecta
// box of 1 2 3 at $1 (C), a quinella of 4 and 5 at $2 (D), a daily double
// 1 / 2 3 at $2 (E), and a pick 3 of race 1 still live in race 2.
GameState WithExoticTickets(VirtualConsole& screen) {
  GameState gs = OnTrack(Track::Real);
  const std::vector<std::pair<std::function<void(GameState&)>, std::vector<testing::Typed>>> bets =
      {
          {EnterExactaBet, {K("B"), F("1"), F("2"), F(""), F("5"), K("Y")}},
          {[](GameState& g) { EnterExoticBet(g, Exotic::Trifecta); },
           {K("B"), F("123"), F("1"), K("Y")}},
          {[](GameState& g) { EnterExoticBet(g, Exotic::Quinella); },
           {K("S"), F("4"), F("5"), F("2"), K("Y")}},
          {[](GameState& g) { EnterExoticBet(g, Exotic::DailyDouble); },
           {F("1"), F("23"), F("2"), K("Y")}},
      };
  for (const auto& [dialog, typed] : bets)
    testing::RunDialog(gs, screen, dialog, typed, 1, 1, 1);
  gs.liveTicket[++gs.liveTicketCount] = {Exotic::Pick3, {0xFF, 0x01, 0x06, 0}, 1.0, 1, 0};
  return gs;
}

std::vector<std::string> ReviewRows(const VirtualConsole& s) {
  std::vector<std::string> rows;
  for (int row = 13; row <= SCREEN_ROWS; ++row) {
    const std::string text = s.TextAt(36, row, 45);
    if (text != std::string(45, ' ')) rows.push_back(text);
  }
  return rows;
}

TEST(ExoticMenu, TheReviewListsTheNewTicketsWithTheirHorsesAndRaces) {
  testing::ScreenTest t;
  GameState gs = WithExoticTickets(t.screen);
  // The pick 3 was bought before race 1, which has been run: it cannot be
  // taken back, and is not in what this race stakes.
  gs.liveTicket[gs.liveTicketCount].firstRace = 1;
  gs.raceNumber = 2;
  gs.liveTicket[2 - 1].firstRace = 2;  // the daily double is this race's
  std::vector<std::string> rows;
  std::string total, cancel;
  t.screen.onKeyRead = [&] {
    rows = ReviewRows(t.screen);
    total = t.screen.TextAt(5, 14, 24);
    cancel = t.screen.TextAt(5, 20, 30);
  };
  t.screen.Keys(" ");
  ReviewBets(gs);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "    <A> EXACTA     1 & 2    $   5.00         ",
                      "    <B> EXACTA     2 & 1    $   5.00         ",
                      "    <C> TRIFECTA            $   6.00         ",
                      "            BOX 123                          ",
                      "    <D> QUINELLA            $   2.00         ",
                      "            4/5                              ",
                      "    <E> DAILY DOUBLE R2-3   $   4.00         ",
                      "            1/23                             ",
                      "        PICK 3 R1-3         $  16.00         ",
                      "            A/1/23                           ",
                  }));
  EXPECT_EQ(total, "Total Staked $     22.00");
  EXPECT_EQ(cancel, "<A> To <E>  Stake Back In Full");
}

// A ticket of this race taken back: its cost comes back, out of its pool,
// and its kind may be bought again; the others keep their order.
TEST(ExoticMenu, TheReviewTakesBackANewTicketWithItsCost) {
  struct Case {
    const char* key;
    Exotic kind;
    double cost;
  };
  const Case cases[] = {
      {"C", Exotic::Trifecta, 6.0},
      {"D", Exotic::Quinella, 2.0},
      {"E", Exotic::DailyDouble, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    testing::ScreenTest t;
    GameState gs = WithExoticTickets(t.screen);
    gs.liveTicketCount = 1;  // without the pick 3
    const GameState before = gs;
    t.screen.Keys(std::string(c.key) + "Y ");
    ReviewBets(gs);
    const auto k = static_cast<std::size_t>(ExoticIndex(c.kind));
    EXPECT_DOUBLE_EQ(gs.bankroll[1], before.bankroll[1] + c.cost);
    EXPECT_DOUBLE_EQ(gs.exoticPlayers[k], before.exoticPlayers[k] - c.cost);
    EXPECT_EQ(ExoticBetsLeft(gs, 1, c.kind), ExoticBetsLeft(before, 1, c.kind) + 1);
    EXPECT_EQ(gs.exoticTicketCount + gs.liveTicketCount,
              before.exoticTicketCount + before.liveTicketCount - 1);
    EXPECT_EQ(gs.exactaTicketFirst, before.exactaTicketFirst);
  }
}

// More tickets than rows 13 to 24 hold: pages, + for the next, the letters
// of each page from A.
TEST(ExoticMenu, AReviewLongerThanThePanelTurnsPages) {
  testing::ScreenTest t;
  GameState gs = OnTrack(Track::Real);
  for (const Exotic kind : {Exotic::Trifecta, Exotic::Superfecta, Exotic::Quinella})
    for (int i = 0; i < EXOTIC_BETS_PER_KIND; ++i)
      gs.exoticTicket[++gs.exoticTicketCount] = {kind, {1, 2, 4, 8}, 1.0 + i, 1, 1};
  std::vector<std::string> pageLines, firstRows;
  t.screen.onKeyRead = [&] {
    pageLines.push_back(t.screen.TextAt(5, 21, 23));
    firstRows.push_back(t.screen.TextAt(40, 13, 16));
    // Row 25 is the review's prompt's: the list keeps above it.
    EXPECT_EQ(t.screen.TextAt(36, 25, 45), std::string(45, ' '));
  };
  // Page 2, its B (the 8th ticket) taken back, then page 1 again.
  t.screen.Keys("+BY+ ");
  ReviewBets(gs);
  EXPECT_EQ(pageLines[0], "<+> Next Page  (1 Of 2)");
  EXPECT_EQ(pageLines[1], "<+> Next Page  (2 Of 2)");
  EXPECT_EQ(firstRows[0], "<A> TRIFECTA    ");
  EXPECT_EQ(firstRows[1], "<A> QUINELLA    ");
  EXPECT_EQ(gs.exoticTicketCount, 8);
  EXPECT_EQ(gs.exoticTicket[7].stake, 1.0);
  EXPECT_EQ(gs.exoticTicket[8].stake, 3.0);
  EXPECT_EQ(pageLines.back().substr(0, 5), "<+> N");
}

TEST(ExoticMenu, TheHelpHasAPageOnTheRealTracksOtherBets) {
  for (const Track track : {Track::Classic, Track::Real}) {
    SCOPED_TRACE(TrackName(track));
    testing::ScreenTest t;
    GameState gs = OnTrack(track);
    std::vector<std::string> pages;
    t.screen.onKeyRead = [&] {
      if (t.screen.TextAt(1, 25, 60).find("Press <Any> Key") != std::string::npos)
        pages.push_back(t.screen.ScreenText());
    };
    t.screen.Keys(track == Track::Real ? "?  *" : "? *");
    RunBettingStage(gs);
    ASSERT_EQ(pages.size(), track == Track::Real ? 2u : 1u);
    if (track == Track::Classic) continue;
    const std::string& page = pages[1];
    const auto paidOn = [](Exotic kind) {
      return "paid on a $" + std::to_string(static_cast<int>(ExoticPayoffUnit(kind))) +
             " combination.";
    };
    const std::string told[] = {
        "THE REAL TRACK'S OTHER BETS",
        "TRIFECTA     1st, 2nd and 3rd in that order, " + paidOn(Exotic::Trifecta),
        "QUINELLA     1st and 2nd in either order, " + paidOn(Exotic::Quinella),
        "DAILY DOUBLE the winners of this race and the next, " + paidOn(Exotic::DailyDouble),
        "to $" + std::to_string(static_cast<int>(MAX_STAKE)) + ".",
        "Each player, each race: " + std::to_string(EXOTIC_BETS_PER_KIND) + " of each.",
        "trifecta " + std::to_string(static_cast<int>(REAL_RULES.exotics.take[0] * 100 + 0.5)) +
            "%",
        "quinella " + std::to_string(static_cast<int>(REAL_RULES.exotics.take[2] * 100 + 0.5)) +
            "%",
        "<I> trifecta  <U> superfecta  <Q> quinella  <D> daily double",
    };
    for (const std::string& text : told)
      EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace torvale

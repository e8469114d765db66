// The real track's trifecta, superfecta, quinella, daily double and pick
// tickets after the race: what they pay and where it is credited, their
// rows on the ticket screens, their payoffs on the results screen and the
// printed results, and their lines in tickets.csv.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "settlement/exotic_tickets.h"
#include "settlement/race_log.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/console.h"
#include "support/test_support.h"

// Its own namespace: the test files are compiled together, and the other
// tests of the new kinds have helpers of the same names.
namespace torvale::exotic_settlement {
namespace {

using testing::Placed;

// The horses of a place as a ticket holds them: "1358" takes 1, 3, 5, 8.
std::uint8_t Horses(const char* digits) {
  std::uint8_t picks = 0;
  for (const char* c = digits; *c != '\0'; ++c)
    picks = static_cast<std::uint8_t>(picks | 1 << (*c - '1'));
  return picks;
}

ExoticTicket Ticket(Exotic kind, std::initializer_list<const char*> places, double stake,
                    int player = 1, int firstRace = 3) {
  ExoticTicket t;
  t.kind = kind;
  int i = 0;
  for (const char* place : places)
    t.picks[i++] = Horses(place);
  t.stake = stake;
  t.player = static_cast<std::int16_t>(player);
  t.firstRace = static_cast<std::int16_t>(firstRace);
  return t;
}

Combo C(int a, int b, int c = 0, int d = 0) {
  return {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::int16_t>(c),
          static_cast<std::int16_t>(d)};
}

// The fixture's race 3 (3, 5, 1, 8 first) run on the real track: the
// trifecta pays $123.40 for $1, the superfecta $1234.50 for $1, the
// quinella $24.60 for $2; the daily double of races 2 and 3 (6, then 3)
// $45.20 for $2 and the pick 3 of races 1 to 3 (2, 6, 3) $310.70 for $1.
GameState RealRaceOver(char colorMonitor = 'Y') {
  GameState gs = testing::RaceOverState(colorMonitor);
  gs.track = Track::Real;
  ComputePayoffs(gs, gs, gs, gs);
  const auto pays = [&](Exotic kind, double payoff, Combo winners) {
    gs.exoticPayoff[ExoticIndex(kind)] = payoff;
    gs.exoticWinners[ExoticIndex(kind)] = winners;
  };
  pays(Exotic::Trifecta, 123.40, C(3, 5, 1));
  pays(Exotic::Superfecta, 1234.50, C(3, 5, 1, 8));
  pays(Exotic::Quinella, 24.60, C(3, 5));
  pays(Exotic::DailyDouble, 45.20, C(6, 3));
  pays(Exotic::Pick3, 310.70, C(2, 6, 3));
  return gs;
}

// This race's ticket, its cost taken off the bankroll as the betting does.
void Buy(GameState& gs, const ExoticTicket& t) {
  gs.exoticTicket[++gs.exoticTicketCount] = t;
  gs.bankroll[t.player] -= TicketCost(t);
}
// A daily double or pick whose last leg this was, bought races before,
// and what the span pools paid it.
void Ended(GameState& gs, const ExoticTicket& t, double paid) {
  ++gs.endedTicketCount;
  gs.endedTicket[gs.endedTicketCount] = t;
  gs.endedTicketPaid[gs.endedTicketCount] = paid;
}
// A daily double or pick bought before this race, going on to later legs.
void Running(GameState& gs, const ExoticTicket& t) {
  gs.liveTicket[++gs.liveTicketCount] = t;
  gs.bankroll[t.player] -= TicketCost(t);
}

TEST(ExoticReturn, PaysTheStakeInUnitsWhereTheTicketHoldsTheCombinationPaidOn) {
  const GameState gs = RealRaceOver();
  struct Case {
    const char* name;
    ExoticTicket ticket;
    double expected;
  };
  const Case cases[] = {
      {"trifecta straight, $2", Ticket(Exotic::Trifecta, {"3", "5", "1"}, 2), 246.80},
      {"trifecta, two of the three in order", Ticket(Exotic::Trifecta, {"3", "5", "8"}, 2), 0},
      {"trifecta box paid on one of its 24", Ticket(Exotic::Trifecta, {"1358", "1358", "1358"}, 1),
       123.40},
      {"trifecta box without the third", Ticket(Exotic::Trifecta, {"358", "358", "358"}, 1), 0},
      {"trifecta wheel under the winner",
       Ticket(Exotic::Trifecta, {"3", "12345678", "12345678"}, 0.5), 61.70},
      {"superfecta straight", Ticket(Exotic::Superfecta, {"3", "5", "1", "8"}, 1), 1234.50},
      {"superfecta, third and fourth swapped", Ticket(Exotic::Superfecta, {"3", "5", "8", "1"}, 1),
       0},
      {"quinella in finishing order, $2", Ticket(Exotic::Quinella, {"3", "5"}, 2), 24.60},
      {"quinella the other way round, $4", Ticket(Exotic::Quinella, {"5", "3"}, 4), 49.20},
      {"quinella box of three, $2 each", Ticket(Exotic::Quinella, {"135", "135"}, 2), 24.60},
      {"quinella of the second and third", Ticket(Exotic::Quinella, {"5", "1"}, 2), 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ExoticReturn(gs, c.ticket), c.expected) << c.name;

  // A pool that paid nothing pays no ticket, whatever it holds.
  GameState none = gs;
  none.exoticPayoff[ExoticIndex(Exotic::Trifecta)] = 0;
  EXPECT_DOUBLE_EQ(ExoticReturn(none, Ticket(Exotic::Trifecta, {"3", "5", "1"}, 2)), 0);
}

TEST(SettleRace, CreditsTheNewKindsOnceWithTheOtherTickets) {
  GameState gs = RealRaceOver();
  testing::SetPlayer(gs, 2, "DEF", 500, 1000);
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 10);                   // 55.00
  Buy(gs, Ticket(Exotic::Trifecta, {"1358", "1358", "1358"}, 1));      // 24 for 123.40
  Buy(gs, Ticket(Exotic::Quinella, {"5", "3"}, 2, 2));                 // 24.60 to DEF
  Buy(gs, Ticket(Exotic::Superfecta, {"3", "5", "8", "1"}, 1, 2));     // lost
  Ended(gs, Ticket(Exotic::DailyDouble, {"6", "3"}, 2, 1, 2), 45.20);  // bought in race 2
  Ended(gs, Ticket(Exotic::DailyDouble, {"6", "1"}, 2, 2, 2), 0);
  Running(gs, Ticket(Exotic::DailyDouble, {"1", "2"}, 2, 2));  // races 3 and 4
  SettleRace(gs);
  EXPECT_DOUBLE_EQ(gs.amountWon[1], 55.00 + 123.40 + 45.20);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000 - 10 - 24 + 55.00 + 123.40 + 45.20);
  EXPECT_DOUBLE_EQ(gs.amountWon[2], 24.60);
  EXPECT_DOUBLE_EQ(gs.bankroll[2], 500 - 2 - 1 - 2 + 24.60);
}

class ExoticTicketScreenTest : public ::testing::Test, public testing::ScreenTest {};

std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
// A ticket's row with what it holds beyond one combination at column 58.
std::string WithDetail(std::string text, const std::string& detail) {
  text.resize(57, ' ');
  return text + detail;
}

TEST_F(ExoticTicketScreenTest, EachKindHasItsRowsAndTheTotalsCountThem) {
  GameState gs = RealRaceOver('Y');
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 2);
  Buy(gs, Ticket(Exotic::Trifecta, {"3", "5", "1"}, 2));
  Buy(gs, Ticket(Exotic::Trifecta, {"1358", "1358", "1358"}, 1));
  Buy(gs, Ticket(Exotic::Superfecta, {"3", "5", "8", "1"}, 1));
  Buy(gs, Ticket(Exotic::Superfecta, {"5", "1238", "1238", "1238"}, 0.5));
  Buy(gs, Ticket(Exotic::Quinella, {"5", "3"}, 2));
  Ended(gs, Ticket(Exotic::DailyDouble, {"6", "3"}, 2, 1, 2), 45.20);
  Ended(gs, Ticket(Exotic::Pick3, {"2", "16", "4"}, 1, 1, 1), 0);
  Running(gs, Ticket(Exotic::DailyDouble, {"1", "24"}, 2));
  // Another player's tickets are not his.
  testing::SetPlayer(gs, 2, "DEF", 500, 1000);
  Buy(gs, Ticket(Exotic::Trifecta, {"3", "5", "1"}, 1, 2));
  std::vector<std::string> rows;
  std::vector<int> colours;
  screen.onKeyRead = [&] {
    if (!rows.empty()) return;
    for (int row = 1; row <= 25; ++row)
      rows.push_back(screen.RowText(row));
    colours = {screen.ColourAt(1, 5),  screen.ColourAt(35, 5),  screen.ColourAt(58, 6),
               screen.ColourAt(39, 7), screen.ColourAt(12, 12), screen.ColourAt(12, 9)};
  };
  screen.Keys("XX");
  EXPECT_EQ(CashTickets(gs), ACTION_GO_ON);
  ASSERT_EQ(rows.size(), 25u);
  const std::vector<std::string> expected = {
      "BET TYPE   TICKET   BET AMOUNT   WON/LOST   AMOUNT WON",
      "WIN          3      $     2.00    WON        $    11.00",
      "TRIFECTA   3-5-1    $     2.00    WON        $   246.80",
      WithDetail("TRIFECTA   BOX 1358 $    24.00    WON        $   123.40", "24 x $1.00"),
      "SUPERFECTA 3-5-8-1  $     1.00        LOST",
      WithDetail("SUPERFECTA WHEEL    $    12.00        LOST", "24 x $0.50"),
      "           5-1238-1238-1238",
      "QUINELLA   5-3      $     2.00    WON        $    24.60",
      "DAILY DBL  6-3      $     2.00    WON        $    45.20",
      "           RACE 2 #6 WON  RACE 3 #3 WON",
      WithDetail("PICK 3     2-16-4   $     2.00        LOST", "2 x $1.00"),
      "           RACE 1 #2 WON  RACE 2 #6 WON  RACE 3 #3 LOST",
      WithDetail("DAILY DBL  1-24     $     4.00    RUNS TO RACE 4", "2 x $2.00"),
      "",
      // 2 + 2 + 24 + 1 + 12 + 2 + 4 bought this race; won 11.00 + 246.80 +
      // 123.40 + 24.60 + 45.20.
      "     Amount Wagered $    47.00    Amount Won $   451.00    PROFIT $   404.00",
      "",
      "                                                 Current Bankroll $  1404.00",
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[2 + i], Row(expected[i])) << "row " << 3 + i;
  for (std::size_t row = 3 + expected.size(); row <= 24; ++row)
    EXPECT_EQ(rows[row - 1], Row("")) << "row " << row;
  // The kind and its amount as a ticket's, WON as a winner's, the legs as
  // the labels.
  EXPECT_EQ(colours, (std::vector<int>{14, 12, 14, 14, 10, 14}));
  EXPECT_DOUBLE_EQ(gs.raceProfit[1][3], 404.00);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1404.00);
}

// A place that takes the whole field reads ALL, in the ticket column when
// it fits there; horses the column cannot hold go on the row under it, a
// box's under its BOX.
TEST_F(ExoticTicketScreenTest, HorsesPastTheTicketColumnHaveTheRowUnderIt) {
  GameState gs = RealRaceOver('Y');
  Buy(gs, Ticket(Exotic::Trifecta, {"3", "12345678", "12345678"}, 1));
  Buy(gs, Ticket(Exotic::Superfecta, {"12345", "12345", "12345", "12345"}, 1));
  Running(gs, Ticket(Exotic::DailyDouble, {"56", "12345678"}, 2));
  std::vector<std::string> rows;
  screen.onKeyRead = [&] {
    for (int row = 4; row <= 8; ++row)
      rows.push_back(screen.RowText(row));
  };
  screen.Keys("X");
  CashTickets(gs);
  EXPECT_EQ(
      rows,
      (std::vector<std::string>{
          Row(WithDetail("TRIFECTA   WHEEL    $    42.00    WON        $   123.40", "42 x $1.00")),
          Row("           3-ALL-ALL"),
          Row(WithDetail("SUPERFECTA BOX      $   120.00        LOST", "120 x $1.00")),
          Row("           12345"),
          Row(WithDetail("DAILY DBL  56-ALL   $    32.00    RUNS TO RACE 4", "16 x $2.00")),
      }));
}

// Twenty tickets are more than a screen: the player's pages follow one
// another on any key, each with his totals, and only after the last is he
// counted as shown, so X and R turn his pages until then.
TEST_F(ExoticTicketScreenTest, TicketsPastAScreenArePagesThatEveryKeyTurns) {
  struct Case {
    const char* keys;
    std::vector<std::string> seen;  // player and page at each key
    int action;
  };
  const Case cases[] = {
      {"  X", {"1:1", "1:2", "2:0"}, ACTION_GO_ON},
      {"XXX", {"1:1", "1:2", "2:0"}, ACTION_GO_ON},
      {"RRR", {"1:1", "1:2", "2:0"}, ACTION_BACK_TO_RESULTS},
      // Once all were shown, X leaves from any page.
      {"   X", {"1:1", "1:2", "2:0", "1:1"}, ACTION_GO_ON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    GameState gs = RealRaceOver('Y');
    testing::SetPlayer(gs, 2, "DEF", 500, 1000);
    for (int i = 0; i < 20; ++i)
      Buy(gs, Ticket(Exotic::Quinella, {i % 2 == 0 ? "3" : "1", "5"}, 2));
    std::vector<std::string> seen;
    std::vector<std::string> page1, page2;
    screen.onKeyRead = [&] {
      const std::string page = screen.TextAt(57, 3, 23);
      seen.push_back(screen.TextAt(35, 1, 1) + ":" +
                     (page[0] == 'P' ? std::string(1, page[5]) : std::string("0")));
      if (seen.size() == 1) {
        for (int row = 1; row <= 25; ++row)
          page1.push_back(screen.RowText(row));
      }
      if (seen.size() == 2) {
        for (int row = 1; row <= 25; ++row)
          page2.push_back(screen.RowText(row));
      }
    };
    screen.Keys(c.keys);
    EXPECT_EQ(CashTickets(gs), c.action);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(screen.keysLeft(), 0u);
    // Fifteen tickets on the first page, five on the second, the totals
    // under each; the amount won is every page's.
    EXPECT_EQ(page1[2], Row("BET TYPE   TICKET   BET AMOUNT   WON/LOST   AMOUNT WON  "
                            "Page 1 of 2  <ANY> More"));
    EXPECT_EQ(page1[3], Row("QUINELLA   3-5      $     2.00    WON        $    24.60"));
    EXPECT_EQ(page1[4], Row("QUINELLA   1-5      $     2.00        LOST"));
    EXPECT_EQ(page1[17], Row("QUINELLA   3-5      $     2.00    WON        $    24.60"));
    EXPECT_EQ(page1[18], Row(""));
    EXPECT_EQ(page1[19],
              Row("     Amount Wagered $    40.00    Amount Won $   246.00    PROFIT $   206.00"));
    EXPECT_EQ(page1[21],
              Row("                                                 Current Bankroll $  1206.00"));
    EXPECT_EQ(page2[2], Row("BET TYPE   TICKET   BET AMOUNT   WON/LOST   AMOUNT WON  "
                            "Page 2 of 2"));
    EXPECT_EQ(page2[7], Row("QUINELLA   1-5      $     2.00        LOST"));
    EXPECT_EQ(page2[8], Row(""));
    EXPECT_EQ(page2[9], page1[19]);
    EXPECT_EQ(page2[24], page1[24]);  // the key bar
    EXPECT_DOUBLE_EQ(gs.bankroll[1], 1206.00);
  }
}

// Back to the results and to the tickets again: the new kinds were paid
// with the first screen and never again.
TEST_F(ExoticTicketScreenTest, BackToTheResultsAndAgainNeverPaysTheNewKindsTwice) {
  GameState gs = RealRaceOver('Y');
  Buy(gs, Ticket(Exotic::Trifecta, {"3", "5", "1"}, 1));
  Ended(gs, Ticket(Exotic::Pick3, {"2", "6", "3"}, 1, 1, 1), 310.70);
  screen.Keys("R");
  EXPECT_EQ(CashTickets(gs), ACTION_BACK_TO_RESULTS);
  screen.Keys("R");
  EXPECT_EQ(CashTickets(gs), ACTION_BACK_TO_RESULTS);
  std::string amounts;
  screen.onKeyRead = [&] { amounts = screen.RowText(8); };
  screen.Keys("X");
  EXPECT_EQ(CashTickets(gs), ACTION_GO_ON);
  EXPECT_DOUBLE_EQ(gs.amountWon[1], 123.40 + 310.70);
  EXPECT_DOUBLE_EQ(gs.bankroll[1], 1000 - 1 + 123.40 + 310.70);
  EXPECT_EQ(amounts,
            Row("     Amount Wagered $     1.00    Amount Won $   434.10    PROFIT $   433.10"));
}

TEST_F(ExoticTicketScreenTest, AMonochromeScreenIsAllInTheScreensOwnColour) {
  GameState gs = RealRaceOver('N');
  Buy(gs, Ticket(Exotic::Trifecta, {"1358", "1358", "1358"}, 1));
  Ended(gs, Ticket(Exotic::DailyDouble, {"6", "3"}, 2, 1, 2), 45.20);
  SetTextColor(7);
  int checked = 0;
  screen.onKeyRead = [&] { checked = testing::ExpectAllInTheScreensColour(screen, 1, 25); };
  screen.Keys("X");
  CashTickets(gs);
  EXPECT_GT(checked, 250);
}

class ExoticResultsTest : public ::testing::Test, public testing::ScreenTest {};

// The results screen works the trifecta, superfecta and quinella out from
// the pools as it draws: only the players' money in them, and DEF's
// tickets on the winners, give the trifecta $187.50 (750 over 4), the
// superfecta $1500.00 (3000 over 2) and the quinella $128.00 (640 over 10,
// for $2). The daily double and pick 3 stay as the race left them.
GameState RealPools(char colorMonitor) {
  GameState gs = RealRaceOver(colorMonitor);
  testing::SetPlayer(gs, 2, "DEF", 5800, 1000);
  const auto pool = [&](Exotic kind, double gross, const ExoticTicket& onWinner) {
    gs.exoticPlayers[ExoticIndex(kind)] = gross;
    Buy(gs, onWinner);
  };
  pool(Exotic::Trifecta, 1000, Ticket(Exotic::Trifecta, {"3", "5", "1"}, 4, 2));
  pool(Exotic::Superfecta, 4000, Ticket(Exotic::Superfecta, {"3", "5", "1", "8"}, 2, 2));
  pool(Exotic::Quinella, 800, Ticket(Exotic::Quinella, {"5", "3"}, 10, 2));
  return gs;
}

TEST_F(ExoticResultsTest, TheRealTracksOtherPayoffsUnderTheFourthAndOnRow14) {
  GameState gs = RealPools('Y');
  gs.exoticPayoff[ExoticIndex(Exotic::Pick4)] = 12345.60;
  gs.exoticWinners[ExoticIndex(Exotic::Pick4)] = C(7, 2, 6, 3);
  DrawResultsScreen(gs);
  auto& s = screen;
  EXPECT_EQ(s.RowText(14), Placed({{3, "DAILY DBL 6-3 $45.20"},
                                   {29, "PICK 3 2-6-3 $310.70"},
                                   {55, "PICK 4 7-2-6-3 $12345.60"}}));
  // The rows the classic results use are as they are.
  EXPECT_EQ(s.TextAt(1, 21, 80),
            "  EXACTA  3  &  5      $  52.50          "
            " HORSE 8 is fourth.                    ");
  EXPECT_EQ(s.RowText(22), Placed({{43, "TRIFECTA    3-5-1    $ 187.50"}}));
  EXPECT_EQ(s.RowText(23), Placed({{3, "Winning Time:  46.2  1:10.4  1:36.8"},
                                   {43, "SUPERFECTA  3-5-1-8  $ 1500.00"}}));
  EXPECT_EQ(s.RowText(24), Placed({{43, "QUINELLA    3-5      $ 128.00"}}));
  testing::ExpectColours(s, {{3, 14, 12},
                             {13, 14, 11},
                             {17, 14, 14},
                             {55, 14, 12},
                             {62, 14, 11},
                             {70, 14, 14},
                             {43, 22, 12},
                             {55, 22, 11},
                             {64, 22, 14},
                             {43, 24, 12}});
}

TEST_F(ExoticResultsTest, APoolThatPaidNothingAndAClassicRaceShowNone) {
  GameState gs = RealPools('Y');
  // Nothing on the winning superfecta: its pool pays none.
  gs.exoticTicket[2].picks[3] = Horses("2");
  gs.exoticPayoff[ExoticIndex(Exotic::DailyDouble)] = 0;
  DrawResultsScreen(gs);
  EXPECT_EQ(screen.RowText(14), Placed({{3, "PICK 3 2-6-3 $310.70"}}));
  EXPECT_EQ(screen.RowText(22), Placed({{43, "TRIFECTA    3-5-1    $ 187.50"}}));
  EXPECT_EQ(screen.RowText(23), Placed({{3, "Winning Time:  46.2  1:10.4  1:36.8"},
                                        {43, "QUINELLA    3-5      $ 128.00"}}));
  // The classic track sells none: whatever the state holds, nothing shows.
  gs.track = Track::Classic;
  DrawResultsScreen(gs);
  EXPECT_EQ(screen.RowText(14), Placed({}));
  EXPECT_EQ(screen.RowText(22), Placed({}));
  EXPECT_EQ(screen.RowText(23), Placed({{3, "Winning Time:  46.2  1:10.4  1:36.8"}}));
}

// A payoff of more digits than a slot of row 14 holds is cut at the slot,
// never written over the next.
TEST_F(ExoticResultsTest, ASpanPayoffNeverRunsIntoTheNextSlot) {
  GameState gs = RealPools('Y');
  gs.exoticPayoff[ExoticIndex(Exotic::DailyDouble)] = 1234567890.10;
  DrawResultsScreen(gs);
  EXPECT_EQ(screen.TextAt(3, 14, 26), "DAILY DBL 6-3 $1234567890 ");
  EXPECT_EQ(screen.TextAt(29, 14, 20), "PICK 3 2-6-3 $310.70");
}

TEST(ExoticPrintResults, TheNewPayoffsAreLinesUnderTheExacta) {
  testing::ScreenTest t;
  testing::TempDataFolder folder;
  GameState gs = RealRaceOver('Y');
  t.screen.Line("1").Line("");
  PrintResults(gs);
  const auto pages = testing::PrintedPages(t.screen.printed());
  ASSERT_GE(pages.size(), 1u);
  const std::vector<std::string>& page = pages[0];
  std::size_t exacta = 0;
  while (exacta < page.size() && page[exacta].rfind("EXACTA  3", 0) != 0)
    ++exacta;
  ASSERT_LT(exacta + 7, page.size());
  const std::vector<std::string> expected = {
      "TRIFECTA    3-5-1      $ 123.40",
      "SUPERFECTA  3-5-1-8    $ 1234.50",
      "QUINELLA    3-5        $ 24.60",
      "DAILY DBL   6-3        $ 45.20   RACES 2 TO 3",
      "PICK 3      2-6-3      $ 310.70   RACES 1 TO 3",
      "",
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(page[exacta + 1 + i], expected[i]);
  EXPECT_EQ(page[exacta + 7].rfind("Winning Time:", 0), 0u);

  // The classic page goes from the exacta to the blank line as it did.
  testing::ScreenTest classic;
  gs.track = Track::Classic;
  classic.screen.Line("1").Line("");
  PrintResults(gs);
  const auto classicPage = testing::PrintedPages(classic.screen.printed())[0];
  ASSERT_EQ(classicPage.size() + 5, page.size());
  EXPECT_EQ(classicPage[exacta + 1], "");
}

// tickets.csv as a map from column to field, a line each.
std::vector<std::map<std::string, std::string>> Rows(const std::string& csv) {
  const auto parsed = racelog::ParseCsv(csv);
  std::vector<std::map<std::string, std::string>> rows;
  for (std::size_t i = 1; i < parsed.size(); ++i) {
    EXPECT_EQ(parsed[i].size(), parsed[0].size()) << "line " << i;
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < parsed[0].size() && k < parsed[i].size(); ++k)
      row[parsed[0][k]] = parsed[i][k];
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(ExoticTicketLog, EachKindIsALineWithItsHorsesLegsCostAndWhatItPaid) {
  GameState gs = RealRaceOver();
  testing::BuyTicket(gs, 1, TicketKind::Exacta, 3, 5, 5);
  Buy(gs, Ticket(Exotic::Trifecta, {"3", "5", "1"}, 2));
  Buy(gs, Ticket(Exotic::Trifecta, {"1358", "1358", "1358"}, 1));
  Buy(gs, Ticket(Exotic::Superfecta, {"5", "1238", "1238", "1238"}, 0.5));
  Buy(gs, Ticket(Exotic::Quinella, {"5", "3"}, 2));
  Ended(gs, Ticket(Exotic::DailyDouble, {"6", "3"}, 2, 1, 2), 45.20);
  Ended(gs, Ticket(Exotic::Pick3, {"2", "16", "4"}, 1, 1, 1), 0);
  // Bought for races 3 and 4: its line is race 4's.
  Running(gs, Ticket(Exotic::DailyDouble, {"1", "24"}, 2));
  testing::SetPlayer(gs, 2, "DEF", 500, 1000);
  Running(gs, Ticket(Exotic::Pick4, {"1", "2", "3", "4"}, 1, 2));
  SettleRace(gs);
  struct Expected {
    const char* kind;
    const char* horses;
    const char* stake;
    const char* returned;
    const char* legs;
    const char* combinations;
    const char* each;
  };
  const Expected expected[] = {
      {"exacta", "3&5", "5.00", "52.50", "3", "1", "5.00"},
      {"trifecta", "3&5&1", "2.00", "246.80", "3", "1", "2.00"},
      {"trifecta", "1+3+5+8&1+3+5+8&1+3+5+8", "24.00", "123.40", "3", "24", "1.00"},
      {"superfecta", "5&1+2+3+8&1+2+3+8&1+2+3+8", "12.00", "0.00", "3", "24", "0.50"},
      {"quinella", "5&3", "2.00", "24.60", "3", "1", "2.00"},
      {"daily_double", "6&3", "2.00", "45.20", "2&3", "1", "2.00"},
      {"pick3", "2&1+6&4", "2.00", "0.00", "1&2&3", "2", "1.00"},
  };
  // 1000 - 5 - 2 - 24 - 12 - 2 - 4 + 52.50 + 246.80 + 123.40 + 24.60 + 45.20
  const std::string bankroll = "1443.50";
  for (const bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "with the new columns" : "a log begun without them");
    const auto rows = Rows(racelog::TicketsHeader(columns) + racelog::TicketLines(gs, columns));
    ASSERT_EQ(rows.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE(i);
      const auto& row = rows[i];
      EXPECT_EQ(row.at("day"), "7");
      EXPECT_EQ(row.at("race"), "3");
      EXPECT_EQ(row.at("player"), "ABC");
      EXPECT_EQ(row.at("kind"), expected[i].kind);
      EXPECT_EQ(row.at("horses"), expected[i].horses);
      EXPECT_EQ(row.at("stake"), expected[i].stake);
      EXPECT_EQ(row.at("returned"), expected[i].returned);
      EXPECT_EQ(row.at("start_bankroll"), "1000.00");
      EXPECT_EQ(row.at("bankroll"), bankroll);
      EXPECT_EQ(row.size(), columns ? 14u : 10u);
      if (!columns) continue;
      EXPECT_EQ(row.at("legs"), expected[i].legs);
      EXPECT_EQ(row.at("combinations"), expected[i].combinations);
      EXPECT_EQ(row.at("combination_stake"), expected[i].each);
      EXPECT_EQ(row.at("refunded"), "N");
    }
    // The player whose only ticket runs on is a player who settled nothing
    // this race.
    EXPECT_EQ(rows.back().at("player"), "DEF");
    EXPECT_EQ(rows.back().at("kind"), "none");
  }
  // The classic track's header is the one it always wrote.
  EXPECT_EQ(racelog::TicketsHeader(),
            "day,race,player,kind,horses,stake,returned,start_bankroll,bankroll,borrowed\r\n");
  EXPECT_EQ(racelog::TicketsHeader(racelog::EXOTIC_COLUMNS),
            "day,race,player,kind,horses,stake,returned,start_bankroll,bankroll,borrowed,"
            "legs,combinations,combination_stake,refunded\r\n");
}

TEST(ExoticTicketLog, ARefundedTicketIsALineThatReturnedItsCost) {
  GameState gs = RealRaceOver();
  gs.raceNumber = 4;
  const ExoticTicket t = Ticket(Exotic::Pick4, {"1", "23", "3", "45"}, 1, 1, 3);
  gs.bankroll[1] = 1004;  // where the refund left him
  const auto with = Rows(racelog::TicketsHeader(true) + racelog::RefundLine(gs, t, true));
  ASSERT_EQ(with.size(), 1u);
  const std::map<std::string, std::string> expected = {
      {"day", "7"},
      {"race", "4"},
      {"player", "ABC"},
      {"kind", "pick4"},
      {"horses", "1&2+3&3&4+5"},
      {"stake", "4.00"},
      {"returned", "4.00"},
      {"start_bankroll", "1000.00"},
      {"bankroll", "1004.00"},
      {"borrowed", "0.00"},
      {"legs", "3&4&5&6"},
      {"combinations", "4"},
      {"combination_stake", "1.00"},
      {"refunded", "Y"},
  };
  EXPECT_EQ(with[0], expected);
  const auto without = Rows(racelog::TicketsHeader() + racelog::RefundLine(gs, t, false));
  ASSERT_EQ(without.size(), 1u);
  EXPECT_EQ(without[0].size(), 10u);
  EXPECT_EQ(without[0].at("returned"), "4.00");
}

}  // namespace
}  // namespace torvale::exotic_settlement

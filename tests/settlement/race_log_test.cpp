// The race log's lines: what they say of a race is what its racing chart
// and its results screen say, its tickets are what the ticket screens paid,
// and the files are CSV a spreadsheet reads.
#include "settlement/race_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "headless_day.h"
#include "race/race_internal.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "shell/console.h"
#include "shell/cp437_text.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using racelog::ParseCsv;

// The log's lines with their header, each line a map from column name to
// field.
std::vector<std::map<std::string, std::string>> Rows(const std::string& header,
                                                     const std::string& lines) {
  const auto parsed = ParseCsv(header + lines);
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

std::string Utf8Trimmed(const std::string& cp437) {
  const auto first = cp437.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return Cp437ToUtf8(cp437.substr(first, cp437.find_last_not_of(' ') - first + 1));
}
// A chart cell's margin ("-2\xAB", "inq", "   ") as the log writes it.
std::string ChartMargin(const std::string& cp437) {
  std::string m = Utf8Trimmed(cp437);
  return !m.empty() && m[0] == '-' ? m.substr(1) : m;
}

constexpr const char* CALL_NAMES[CALLS] = {"start",   "first_turn", "half_mile", "far_turn",
                                           "stretch", "driving",    "finish"};

// Races run by the game's own engine on a fresh set, each logged and shown
// on its chart and its results screen: every figure the log gives for a
// horse is the one the chart shows in its row, and the payoffs those of the
// results screen. The races include disqualifications and photo finishes.
TEST(RaceLog, TheLinesOfARaceAreWhatItsChartAndResultsScreenShow) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(4, 31);
  testing::ScreenTest t;
  auto& s = t.screen;
  int races = 0;
  int disqualified = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    GameState gs = world::HeadlessDay(4, seed);
    gs.colorMonitor = 'Y';
    while (gs.raceNumber < RACES_PER_DAY) {
      world::RunHeadlessRace(gs);
      ++races;
      const std::string where = "seed " + std::to_string(seed) + " race " + Num(gs.raceNumber);
      const auto rows = Rows(racelog::RacesHeader(), racelog::RaceLines(gs));
      ASSERT_EQ(rows.size(), 8u) << where;

      s.Keys(" ");
      ShowRacingChart(gs, gs, gs, gs);
      for (int pos = 1; pos <= FIELD_SIZE; ++pos) {
        const auto& row = rows[static_cast<std::size_t>(pos - 1)];
        const int r = 16 + pos;
        SCOPED_TRACE(where + ", chart row " + std::to_string(r));
        EXPECT_EQ(row.at("day"), "4");
        EXPECT_EQ(row.at("race"), Num(gs.raceNumber));
        EXPECT_EQ(row.at("class"), std::string(1, gs.raceClass));
        EXPECT_EQ(row.at("finish"), std::to_string(pos));
        EXPECT_EQ(row.at("horse"), Utf8Trimmed(s.TextAt(1, r, 15)));
        // The time, then the jockey's first five letters, the weight and the
        // odds, two blanks apart (a short name moves what follows it).
        const std::string cells = s.TextAt(17, r, 26);
        EXPECT_EQ(row.at("final_time"), Utf8Trimmed(cells.substr(0, 6)));
        std::vector<std::string> words;
        std::istringstream split(cells.substr(6));
        for (std::string w; split >> w;)
          words.push_back(w);
        ASSERT_GE(words.size(), 3u) << cells;
        EXPECT_EQ(row.at("odds"), words[words.size() - 1]) << cells;
        EXPECT_EQ(row.at("weight"), words[words.size() - 2]) << cells;
        std::string jockey;
        for (std::size_t w = 0; w + 2 < words.size(); ++w)
          jockey += (w > 0 ? " " : "") + words[w];
        EXPECT_EQ(Utf8Trimmed(row.at("jockey").substr(0, 5)), jockey) << cells;
        EXPECT_EQ(row.at("post"), s.TextAt(43, r, 1));
        for (int c = 1; c <= CALLS; ++c) {
          const int at = 46 + 5 * (c - 1);
          const std::string call = CALL_NAMES[c - 1];
          EXPECT_EQ(row.at(c == CALLS ? "finish" : call + "_pos"), s.TextAt(at, r, 1)) << call;
          EXPECT_EQ(row.at(call + "_margin"), ChartMargin(s.TextAt(at + 1, r, 3))) << call;
        }
        EXPECT_EQ(row.at("disqualified"), s.TextAt(47 + 5 * 6, r, 3) == "inq" ? "Y" : "N");
        disqualified += row.at("disqualified") == "Y";
      }

      DrawResultsScreen(gs);
      const auto& winner = rows[0];
      const auto& second = rows[1];
      const auto& third = rows[2];
      SCOPED_TRACE(where + ", results screen");
      EXPECT_EQ(winner.at("win_payoff"), Utf8Trimmed(s.TextAt(16, 15, 6)));
      EXPECT_EQ(winner.at("place_payoff"), Utf8Trimmed(s.TextAt(26, 15, 6)));
      EXPECT_EQ(winner.at("show_payoff"), Utf8Trimmed(s.TextAt(36, 15, 6)));
      EXPECT_EQ(second.at("place_payoff"), Utf8Trimmed(s.TextAt(26, 17, 6)));
      EXPECT_EQ(second.at("show_payoff"), Utf8Trimmed(s.TextAt(36, 17, 6)));
      EXPECT_EQ(third.at("show_payoff"), Utf8Trimmed(s.TextAt(36, 19, 6)));
      for (const auto& row : {second, third})
        EXPECT_EQ(row.at("win_payoff"), "");
      for (std::size_t k = 3; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].at("win_payoff") + rows[k].at("place_payoff") + rows[k].at("show_payoff"),
                  "");
      }
      const std::string exacta = s.RowText(21);
      for (const auto& row : rows) {
        EXPECT_EQ(row.at("exacta"), winner.at("post") + "&" + second.at("post"));
        std::istringstream amount(exacta.substr(exacta.find('$') + 1));
        std::string paid;
        amount >> paid;
        EXPECT_EQ(paid, row.at("exacta_payoff")) << exacta;
        EXPECT_NE(s.RowText(23).find("  " + row.at("time")), std::string::npos) << s.RowText(23);
      }
      // The lengths behind the leader are what the past performances keep.
      for (int pos = 1; pos <= FIELD_SIZE; ++pos) {
        const int h = gs.finishOrder[pos];
        for (int c = 1; c <= CALLS; ++c) {
          EXPECT_EQ(rows[static_cast<std::size_t>(pos - 1)].at(std::string(CALL_NAMES[c - 1]) +
                                                               "_behind"),
                    ChartMargin(gs.todayCallLen[c][h].str()));
        }
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(races, 54);
  EXPECT_GT(disqualified, 0) << "no race had a disqualification to compare";
}

TEST(RaceLog, FieldsAreQuotedAsCsvWantsAndReadBackWhole) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"Golden Arrow", "Golden Arrow"},     {"", ""},
      {"Smith, Jr.", "\"Smith, Jr.\""},     {"The \"Flyer\"", "\"The \"\"Flyer\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""}, {"one\nline", "\"one\nline\""},
      {"2\xC2\xBD", "2\xC2\xBD"},  // UTF-8 passes as it is
  };
  std::string line;
  for (const Case& c : cases) {
    EXPECT_EQ(racelog::Field(c.text), c.field) << c.text;
    line += (line.empty() ? "" : ",") + racelog::Field(c.text);
  }
  // The same fields read back, with either line end, also when the last
  // line has none.
  for (const std::string& text :
       {line + "\r\n" + "a,b\r\n", line + "\n" + "a,b\n", line + "\r\n" + "a,b"}) {
    const auto lines = ParseCsv(text);
    ASSERT_EQ(lines.size(), 2u) << text;
    ASSERT_EQ(lines[0].size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(lines[0][i], cases[i].text);
    EXPECT_EQ(lines[1], (std::vector<std::string>{"a", "b"}));
  }
}

// A race with CP437 names, a comma and a quote in them, and prices on the
// odds ladder: the texts come out in UTF-8, quoted where CSV needs it, the
// ladder texts as odds to one.
TEST(RaceLog, NamesAreUtf8AndPricesAreOddsToOne) {
  GameState gs = testing::RaceOverState();
  ComputePayoffs(gs, gs, gs, gs);
  gs.horseNameTrim[3] = "Caf\x82 Noir";   // é
  gs.horseNameTrim[5] = "Hey, \"Jude\"";  // a comma and quotes
  gs.jockeyName[3] =
      "R. Pe\xA4"
      "a    ";  // ñ, padded
  gs.callMargin[2][3] = "-2\xAB";
  gs.todayCallLen[2][3] = "-9\xAB";
  struct Price {
    const char* ladder;
    double odds;
    const char* morningLine;
    const char* final;
  };
  const Price prices[] = {{" 5-2", 2.449, "2.5", "2.4"}, {"1-10", 0.1, "0.1", "0.1"},
                          {" 9-5", 1.85, "1.8", "1.9"},  {"99-1", 99.9, "99.0", "99.9"},
                          {" 1-1", 1.05, "1.0", "1.1"},  {"    ", 3.0, "", "3.0"}};
  for (const Price& p : prices) {
    SCOPED_TRACE(p.ladder);
    gs.morningLineText[3] = p.ladder;
    gs.oddsValue[3] = p.odds;
    const std::string lines = racelog::RaceLines(gs);
    const auto rows = Rows(racelog::RacesHeader(), lines);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].at("morning_line"), p.morningLine);
    EXPECT_EQ(rows[0].at("odds"), p.final);
    EXPECT_EQ(rows[0].at("horse"), "Caf\xC3\xA9 Noir");
    EXPECT_EQ(rows[0].at("jockey"),
              "R. Pe\xC3\xB1"
              "a");
    EXPECT_EQ(rows[0].at("first_turn_margin"), "2\xC2\xBD");
    EXPECT_EQ(rows[0].at("first_turn_behind"), "9\xC2\xBD");
    EXPECT_EQ(rows[1].at("horse"), "Hey, \"Jude\"");
    EXPECT_NE(lines.find(",\"Hey, \"\"Jude\"\"\","), std::string::npos);
    // The fixture's payoffs, with a point and two decimals.
    EXPECT_EQ(rows[0].at("win_payoff"), "11.00");
    EXPECT_EQ(rows[1].at("place_payoff"), "6.00");
    EXPECT_EQ(rows[2].at("show_payoff"), "2.60");
    EXPECT_EQ(rows[7].at("exacta_payoff"), "52.50");
    EXPECT_EQ(rows[7].at("exacta"), "3&5");
  }
  // Every line, the header's too, ends in CR LF and holds no other.
  const std::string all = racelog::RacesHeader() + racelog::RaceLines(gs);
  std::size_t crlf = 0;
  for (std::size_t at = all.find("\r\n"); at != std::string::npos; at = all.find("\r\n", at + 2))
    ++crlf;
  EXPECT_EQ(crlf, 9u);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 9);
}

// Two players: one with a ticket of each kind, winners and losers, one who
// bought nothing; each ticket returns what its ticket screen pays, and each
// line carries its player's bankroll as settled.
TEST(RaceLog, TicketLinesAreWhatTheTicketScreensPaid) {
  GameState gs = testing::RaceOverState();
  ComputePayoffs(gs, gs, gs, gs);
  testing::SetPlayer(gs, 1, "J,\x82", 300, 1000);  // a comma and an é in the initials
  testing::SetPlayer(gs, 2, "XYZ", 180, 1000);
  testing::BuyTicket(gs, 1, TicketKind::Exacta, 3, 5, 5);   // wins $52.50 a $5 ticket
  testing::BuyTicket(gs, 1, TicketKind::Exacta, 5, 10, 3);  // the wrong way round
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 10);        // $11.00 a $2 ticket
  testing::BuyTicket(gs, 1, TicketKind::Place, 5, 4);       // second: $6.00
  testing::BuyTicket(gs, 1, TicketKind::Show, 8, 20);       // fourth
  testing::BuyTicket(gs, 1, TicketKind::Show, 1, 2);        // third: $2.60
  SettleRace(gs);
  const auto rows = Rows(racelog::TicketsHeader(), racelog::TicketLines(gs));
  struct Expected {
    const char* kind;
    const char* horses;
    const char* stake;
    const char* returned;
  };
  const Expected expected[] = {
      {"exacta", "3&5", "5.00", "52.50"}, {"exacta", "5&3", "10.00", "0.00"},
      {"win", "3", "10.00", "55.00"},     {"place", "5", "4.00", "12.00"},
      {"show", "8", "20.00", "0.00"},     {"show", "1", "2.00", "2.60"},
  };
  ASSERT_EQ(rows.size(), std::size(expected) + 1);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].at("day"), "7");
    EXPECT_EQ(rows[i].at("race"), "3");
    EXPECT_EQ(rows[i].at("player"), "J,\xC3\xA9");
    EXPECT_EQ(rows[i].at("kind"), expected[i].kind);
    EXPECT_EQ(rows[i].at("horses"), expected[i].horses);
    EXPECT_EQ(rows[i].at("stake"), expected[i].stake);
    EXPECT_EQ(rows[i].at("returned"), expected[i].returned);
    // 300 before, 51 staked, 122.10 back: 371.10, no loan to repay.
    EXPECT_EQ(rows[i].at("start_bankroll"), "300.00");
    EXPECT_EQ(rows[i].at("bankroll"), "371.10");
    EXPECT_EQ(rows[i].at("borrowed"), "0.00");
  }
  // The player who bought nothing is there all the same, lifted to the
  // floor with a loan.
  const auto& none = rows.back();
  EXPECT_EQ(none.at("player"), "XYZ");
  EXPECT_EQ(none.at("kind"), "none");
  EXPECT_EQ(none.at("horses"), "");
  EXPECT_EQ(none.at("stake"), "0.00");
  EXPECT_EQ(none.at("returned"), "0.00");
  EXPECT_EQ(none.at("start_bankroll"), "180.00");
  EXPECT_EQ(none.at("bankroll"), "250.00");
  EXPECT_EQ(none.at("borrowed"), "70.00");
}

// A text cell that a spreadsheet would run as a formula is marked as text
// with a leading quote, wherever in the line it stands; reading it takes
// exactly one mark away. Numbers, a loss among them, are as they were.
TEST(RaceLog, TextCellsThatASpreadsheetWouldRunAreMarkedNumbersAreNot) {
  struct Case {
    const char* text;
    const char* cell;
  };
  const Case cases[] = {
      {"=1+", "'=1+"},   {"+cmd|calc!A0", "'+cmd|calc!A0"},
      {"-nk", "'-nk"},   {"@SUM(1+1)", "'@SUM(1+1)"},
      {"\tX", "'\tX"},   {"\rX", "'\rX"},
      {"'=1", "''=1"},                      // a quote the player typed before a formula is kept
      {"''@x", "'''@x"}, {"'ABC", "'ABC"},  // a quote before anything else is left alone
      {"'", "'"},        {"Golden Arrow", "Golden Arrow"},
      {"A=B", "A=B"},    {"3&5", "3&5"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(racelog::TextCell(c.text), c.cell);
    EXPECT_EQ(racelog::CellText(c.cell), c.text);
  }

  // In the lines of a race: names, initials and the horses of a ticket.
  GameState gs = testing::RaceOverState();
  ComputePayoffs(gs, gs, gs, gs);
  gs.horseNameTrim[3] = "@SUM(1+1)";
  gs.horseNameTrim[5] = "+cmd|calc!A0";
  gs.jockeyName[3] = "=A1+A2  ";
  gs.jockeyName[5] = "-Jones";
  testing::SetPlayer(gs, 1, "=1+", 300, 1000);
  testing::BuyTicket(gs, 1, TicketKind::Win, 3, 10);
  SettleRace(gs);
  // A bankroll below nothing is no game's, but shows that a number that
  // begins with a minus stays a number.
  gs.raceStartBankroll[1] = -350.0;
  const auto races = Rows(racelog::RacesHeader(), racelog::RaceLines(gs));
  ASSERT_EQ(races.size(), 8u);
  EXPECT_EQ(races[0].at("horse"), "'@SUM(1+1)");
  EXPECT_EQ(races[0].at("jockey"), "'=A1+A2");
  EXPECT_EQ(races[1].at("horse"), "'+cmd|calc!A0");
  EXPECT_EQ(races[1].at("jockey"), "'-Jones");
  EXPECT_EQ(races[0].at("exacta"), "3&5");
  EXPECT_EQ(races[0].at("win_payoff"), "11.00");
  EXPECT_EQ(races[0].at("odds"), "4.5");
  const auto tickets = Rows(racelog::TicketsHeader(), racelog::TicketLines(gs));
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].at("player"), "'=1+");
  EXPECT_EQ(tickets[0].at("horses"), "3");
  EXPECT_EQ(tickets[0].at("start_bankroll"), "-350.00");
  EXPECT_EQ(tickets[0].at("stake"), "10.00");
  // No other cell of either log begins with what a spreadsheet runs.
  for (const auto* rows : {&races, &tickets}) {
    for (const auto& row : *rows) {
      for (const auto& [column, cell] : row) {
        if (column == "start_bankroll") continue;
        EXPECT_TRUE(cell.empty() || std::string("=+-@\t\r").find(cell[0]) == std::string::npos)
            << column << ": " << cell;
      }
    }
  }
}

// --- The real track's log, read as a season ----------------------------

// The classic log's header as every season before this one has it.
constexpr const char* CLASSIC_HEADER =
    "day,race,class,post,horse,jockey,weight,morning_line,odds,start_pos,start_behind,"
    "start_margin,first_turn_pos,first_turn_behind,first_turn_margin,half_mile_pos,"
    "half_mile_behind,half_mile_margin,far_turn_pos,far_turn_behind,far_turn_margin,stretch_pos,"
    "stretch_behind,stretch_margin,driving_pos,driving_behind,driving_margin,finish,"
    "finish_behind,finish_margin,disqualified,final_time,rating,half_mile_time,stretch_time,time,"
    "win_payoff,place_payoff,show_payoff,exacta_payoff,exacta\r\n";

// The classic track's header and lines are those of every earlier season,
// byte for byte; the real track's are the same lines with its columns
// after the last of them.
TEST(RaceLogSeason, TheClassicLogIsAsItWasAndTheRealOneGoesOnAfterIt) {
  EXPECT_EQ(racelog::RacesHeader(), CLASSIC_HEADER);
  EXPECT_EQ(racelog::RacesHeader(Track::Classic), CLASSIC_HEADER);
  const std::string real = racelog::RacesHeader(Track::Real);
  const std::string classicNames(CLASSIC_HEADER, std::string(CLASSIC_HEADER).size() - 2);
  ASSERT_EQ(real.rfind(classicNames + ",season_race,", 0), 0u) << real;
  std::string names = ",season_race,inquiry,photo,gross_pools,board_odds";
  for (const char* call : CALL_NAMES)
    names += std::string(",") + call + "_behind_lengths," + call + "_margin_lengths";
  for (const char* kind : {"trifecta", "superfecta", "quinella", "daily_double", "pick3", "pick4"})
    names += std::string(",") + kind + "_payoff," + kind + "_combo";
  EXPECT_EQ(real, classicNames + names + "\r\n");

  GameState gs = testing::RaceOverState();
  ComputePayoffs(gs, gs, gs, gs);
  gs.track = Track::Classic;
  const auto classicLines = ParseCsv(racelog::RaceLines(gs));
  gs.track = Track::Real;
  gs.seasonLog = true;
  gs.racesBeforeToday = 500;
  const auto realLines = ParseCsv(racelog::RaceLines(gs));
  ASSERT_EQ(classicLines.size(), 8u);
  ASSERT_EQ(realLines.size(), 8u);
  for (std::size_t k = 0; k < classicLines.size(); ++k) {
    ASSERT_EQ(classicLines[k].size(), ParseCsv(CLASSIC_HEADER)[0].size()) << k;
    ASSERT_EQ(realLines[k].size(), classicLines[k].size() + 5 + 2 * CALLS) << k;
    EXPECT_TRUE(std::equal(classicLines[k].begin(), classicLines[k].end(), realLines[k].begin()))
        << "line " << k;
    EXPECT_EQ(realLines[k][classicLines[k].size()], "503") << "race 3 after 500";
  }
}

// The numbers are the tenths the chart's texts were read from: a winner
// seven lengths clear reads "10" on the chart and 7.0 beside it; "inq" and
// "dq" have no number, a nose is 0.0 and the leader's own is its lead.
TEST(RaceLogSeason, TheMarginsAreNumbersOfLengthsBesideTheChartsTexts) {
  GameState gs = testing::RaceOverState();
  ComputePayoffs(gs, gs, gs, gs);
  gs.track = Track::Real;
  gs.seasonLog = true;
  gs.exoticLog = true;
  const int winner = gs.finishOrder[1];
  const int fourth = gs.finishOrder[4];
  const int last = gs.finishOrder[FIELD_SIZE];
  gs.callMargin[CALLS][winner] = "-10";
  gs.callMarginTenths[CALLS][winner] = 70;
  gs.todayCallLen[CALLS][winner] = "-7";
  gs.todayBehindTenths[CALLS][winner] = 70;
  gs.callMargin[3][winner] = "-ns";
  gs.callMarginTenths[3][winner] = 0;
  gs.todayCallLen[CALLS][fourth] = "inq";
  gs.callMargin[CALLS][fourth] = "inq";
  gs.todayBehindTenths[CALLS][fourth] = NO_TENTHS;
  gs.callMarginTenths[CALLS][fourth] = NO_TENTHS;
  gs.callMargin[CALLS][last] = "-dq";
  gs.callMarginTenths[CALLS][last] = NO_TENTHS;
  gs.callMarginTenths[5][last] = 165;  // past the last row of the chart's tables
  const auto rows = Rows(racelog::RacesHeader(Track::Real), racelog::RaceLines(gs));
  ASSERT_EQ(rows.size(), 8u);
  struct Cell {
    std::size_t line;
    const char* column;
    const char* text;
  };
  const Cell cells[] = {
      {0, "finish_margin", "10"},
      {0, "finish_margin_lengths", "7.0"},
      {0, "finish_behind_lengths", "7.0"},
      {0, "half_mile_margin", "ns"},
      {0, "half_mile_margin_lengths", "0.0"},
      {3, "finish_behind", "inq"},
      {3, "finish_behind_lengths", ""},
      {3, "finish_margin_lengths", ""},
      {7, "finish_margin", "dq"},
      {7, "finish_margin_lengths", ""},
      {7, "stretch_margin_lengths", "16.5"},
  };
  for (const Cell& c : cells)
    EXPECT_EQ(rows[c.line].at(c.column), c.text) << "line " << c.line << " " << c.column;
}

// Real races run by the game's engine: at every point of call each number
// is the one the chart's text was read from, so the chart's "10" hides 6.5
// lengths or more; only "inq", "dq" and the last horse's blank margin have
// none.
TEST(RaceLogSeason, EveryNumberOfARealRaceIsTheOneItsChartTextWasReadFrom) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(4, 31);
  int numbers = 0;
  int tens = 0;
  GameState gs = world::HeadlessDay(4, 5, Track::Real);
  while (gs.raceNumber < 6) {
    world::RunHeadlessRace(gs);
    for (int c = 1; c <= CALLS; ++c) {
      for (int h = 1; h <= FIELD_SIZE; ++h) {
        SCOPED_TRACE("race " + std::to_string(gs.raceNumber) + " call " + std::to_string(c) +
                     " post " + std::to_string(h));
        const std::int16_t margin = gs.callMarginTenths[c][h];
        const std::int16_t behind = gs.todayBehindTenths[c][h];
        if (margin == NO_TENTHS) {
          const std::string text = gs.callMargin[c][h].str();
          EXPECT_TRUE(text == "inq" || text == "-dq" || gs.todayCallPos[c][h] == FIELD_SIZE)
              << text;
        } else {
          EXPECT_EQ(gs.callMargin[c][h], NextHorseMarginText(margin)) << margin;
          tens += gs.callMargin[c][h] == "-10";
          ++numbers;
        }
        if (behind == NO_TENTHS) {
          EXPECT_TRUE(gs.todayCallLen[c][h] == "inq" || gs.todayCallLen[c][h] == "-dq");
        } else {
          EXPECT_EQ(gs.todayCallLen[c][h], BehindLeaderText(behind, gs.todayCallLen[c][h]))
              << behind;
        }
      }
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(numbers, 6 * CALLS * 6);
  EXPECT_GT(tens, 0) << "no margin of 6.5 lengths or more to read";
}

// What the stewards looked at, from the record of each real race: the
// photo's places on every line, and "Y" on the line of the horse a foul was
// lodged against and on no other; the money the race's pools held, and the
// price the board showed.
TEST(RaceLogSeason, ThePhotoAndTheInquiryAreThoseOfTheRace) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(4, 31);
  const std::map<int, std::string> PLACES = {{0, ""}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "1&3"}};
  std::set<std::string> photos;
  int inquiries = 0;
  GameState gs = world::HeadlessDay(4, 9, Track::Real);
  gs.seasonLog = true;
  gs.exoticLog = true;
  for (int races = 0; races < 60 && (inquiries == 0 || photos.size() < 2); ++races) {
    if (gs.raceNumber == RACES_PER_DAY) {  // the next day, on the same files
      const RandomSource rng = gs.rng;
      gs = world::HeadlessDay(4, 0, Track::Real);
      gs.rng = rng;
      gs.seasonLog = true;
      gs.exoticLog = true;
    }
    const RaceRecord race = world::RunHeadlessRace(gs);
    const auto rows = Rows(racelog::RacesHeader(Track::Real), racelog::RaceLines(gs));
    ASSERT_EQ(rows.size(), 8u);
    double gross = 0.0;
    for (int h = 1; h <= FIELD_SIZE; ++h)
      gross += gs.winPool[h] + gs.placePool[h] + gs.showPool[h];
    for (int c = 1; c <= EXACTA_PAIRS; ++c)
      gross += gs.exactaPool[c];
    for (const auto& row : rows) {
      SCOPED_TRACE("race " + std::to_string(races) + " post " + row.at("post"));
      EXPECT_NEAR(std::stod(row.at("gross_pools")), gross, 0.005);
      const int post = std::stoi(row.at("post"));
      const std::string board = gs.oddsText[post].str();
      const auto dash = board.find('-');
      EXPECT_NEAR(std::stod(row.at("board_odds")),
                  std::stod(board.substr(0, dash)) / std::stod(board.substr(dash + 1)), 0.05)
          << board;
      EXPECT_EQ(row.at("photo"), PLACES.at(race.photo.kind));
      const bool against =
          race.inquiry.lodged && row.at("post") == std::to_string(race.inquiry.horse);
      EXPECT_EQ(row.at("inquiry"), against ? "Y" : "N");
      inquiries += against;
      photos.insert(row.at("photo"));
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(inquiries, 0) << "no foul lodged to compare";
  EXPECT_GE(photos.size(), 2u) << "no photo to compare";
}

// Days of two races from day 97 on: the day numbers go 97, 98, 99, 1, 2
// and the race numbers start again each day, yet every race has a season
// number of its own, one more than the race before, counted on from the
// races the set's records held; the numbers are read again from the files
// each day, so a day cut short (the quit, a short card) costs none.
TEST(RaceLogSeason, ARealSeasonPastDayNinetyNineNamesEveryRaceOnce) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(97, 13);
  // A set whose horses have raced before: 40 races' starts among them.
  for (int n = 0; n < 40; ++n) {
    HorseRaceRecord r = ReadHorseRace(n);
    r.careerStarts = 8;
    WriteHorseRace(n, r);
  }
  ASSERT_EQ(RacesInRecords(), 40);
  std::vector<int> days;
  for (int d = 0; d < 5; ++d) {
    GameState gs = world::HeadlessDay(ReadSettings().dayNumber, 20 + d, Track::Real);
    gs.lastRace = 2;
    days.push_back(gs.dayNumber);
    world::PlayHeadlessDay(gs);
  }
  EXPECT_EQ(days, (std::vector<int>{97, 98, 99, 1, 2}));
  EXPECT_EQ(RacesInRecords(), 50);

  const std::string log = testing::FileText(DataFolder() / RACES_LOG);
  ASSERT_EQ(log.rfind(racelog::RacesHeader(Track::Real), 0), 0u);
  const std::string header = racelog::RacesHeader(Track::Real);
  const auto rows = Rows(header, log.substr(header.size()));
  ASSERT_EQ(rows.size(), 80u);
  std::set<std::pair<std::string, std::string>> dayAndRace;
  std::set<std::string> seasonRaces;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const int race = static_cast<int>(i / FIELD_SIZE);  // 0..9 in the order they were run
    EXPECT_EQ(row.at("season_race"), std::to_string(41 + race)) << "line " << i;
    dayAndRace.insert({row.at("day"), row.at("race")});
    seasonRaces.insert(row.at("season_race"));
  }
  EXPECT_EQ(seasonRaces.size(), 10u);
  EXPECT_EQ(dayAndRace.size(), 10u) << "five days of two races";
}

// The count is the records' starts over eight, read only where the track
// keeps the season's columns and the log has them or is yet to be made.
TEST(RaceLogSeason, OnlyARealLogWithTheColumnsCountsTheRacesTheRecordsHold) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(3, 13);
  HorseRaceRecord r = ReadHorseRace(7);
  r.careerStarts = 24;  // three races
  WriteHorseRace(7, r);
  struct Case {
    const char* what;
    Track track;
    const char* log;  // nullptr: none yet
    bool seasonLog;
    long races;
  };
  const std::string realHeader = racelog::RacesHeader(Track::Real);
  const Case cases[] = {
      {"real, no log yet", Track::Real, nullptr, true, 3},
      {"real, an empty log", Track::Real, "", true, 3},
      {"real, a log with the columns", Track::Real, realHeader.c_str(), true, 3},
      {"real, a log begun without them", Track::Real, CLASSIC_HEADER, false, -1},
      {"real, a header cut short", Track::Real, "day,race,class\r\n", false, -1},
      {"classic", Track::Classic, nullptr, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(DataFolder() / RACES_LOG);
    if (c.log != nullptr) std::ofstream(DataFolder() / RACES_LOG, std::ios::binary) << c.log;
    GameState gs;
    gs.track = c.track;
    gs.racesBeforeToday = -1;
    StartSeasonLog(gs);
    EXPECT_EQ(gs.seasonLog, c.seasonLog);
    EXPECT_EQ(gs.racesBeforeToday, c.races);
  }
}

// A real day of one race on a log begun with `header` (on day 8 of the
// test set): the log keeps what it held, and the race's lines have the
// header's fields.
void ExpectARealDayKeepsTheShapeOf(const std::string& header) {
  const std::string earlier = header + "7,1,A,earlier\r\n";
  std::ofstream(DataFolder() / RACES_LOG, std::ios::binary) << earlier;
  GameState gs = world::HeadlessDay(8, 3, Track::Real);
  gs.lastRace = 1;
  world::PlayHeadlessDay(gs);
  const std::string log = testing::FileText(DataFolder() / RACES_LOG);
  ASSERT_EQ(log.rfind(earlier, 0), 0u);
  const auto lines = ParseCsv(log.substr(earlier.size()));
  ASSERT_EQ(lines.size(), 8u);
  for (const auto& line : lines)
    EXPECT_EQ(line.size(), ParseCsv(header)[0].size());
}

// A real-track log begun before the season's columns were kept goes on in
// the shape of its header: a day later every line has its header's fields.
TEST(RaceLogSeason, ARealLogBegunWithoutTheColumnsKeepsItsShape) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(8, 13);
  ExpectARealDayKeepsTheShapeOf(CLASSIC_HEADER);
}

// Where the real track sells the other pools, every line of the race goes
// on with each pool's payoff and its combination, as the exacta's pair is
// written; a pool the race did not pay (a daily double still to run its
// second leg) leaves both empty.
TEST(RaceLogSeason, TheOtherPoolsPayoffsAndTheirCombinations) {
  GameState gs = testing::RaceOverState();
  ComputePayoffs(gs, gs, gs, gs);
  gs.track = Track::Real;
  gs.seasonLog = true;
  gs.exoticLog = true;
  gs.exoticPayoff = {1234.5, 20345.1, 17.2, 0, 401.7, 0};
  gs.exoticWinners = {Combo{3, 5, 1, 0}, Combo{3, 5, 1, 8}, Combo{3, 5, 0, 0},
                      Combo{},           Combo{4, 7, 3, 0}, Combo{}};
  const auto rows = Rows(racelog::RacesHeader(Track::Real), racelog::RaceLines(gs));
  ASSERT_EQ(rows.size(), 8u);
  for (const auto& row : rows) {
    EXPECT_EQ(row.at("trifecta_payoff"), "1234.50");
    EXPECT_EQ(row.at("trifecta_combo"), "3&5&1");
    EXPECT_EQ(row.at("superfecta_payoff"), "20345.10");
    EXPECT_EQ(row.at("superfecta_combo"), "3&5&1&8");
    EXPECT_EQ(row.at("quinella_payoff"), "17.20");
    EXPECT_EQ(row.at("quinella_combo"), "3&5");
    EXPECT_EQ(row.at("daily_double_payoff"), "");
    EXPECT_EQ(row.at("daily_double_combo"), "");
    EXPECT_EQ(row.at("pick3_payoff"), "401.70");
    EXPECT_EQ(row.at("pick3_combo"), "4&7&3");
    EXPECT_EQ(row.at("pick4_payoff"), "");
    EXPECT_EQ(row.at("pick4_combo"), "");
    EXPECT_EQ(row.at("exacta"), "3&5");
  }
  // A log without them: the season's lines as they were.
  gs.exoticLog = false;
  const auto season = ParseCsv(racelog::RaceLines(gs));
  EXPECT_EQ(season[0].size(), ParseCsv(racelog::RacesHeader(racelog::SEASON_COLUMNS))[0].size());
}

// A real log is begun with the other pools' columns and goes on in the
// shape it was begun with: one begun with the season's columns alone keeps
// them, and every line it gains has its header's fields; the classic keeps
// neither.
TEST(RaceLogSeason, ALogBegunBeforeTheOtherPoolsKeepsItsShape) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(8, 13);
  const std::string season = racelog::RacesHeader(racelog::SEASON_COLUMNS);
  const std::string full = racelog::RacesHeader(Track::Real);
  ASSERT_EQ(full, racelog::RacesHeader(racelog::SEASON_COLUMNS, racelog::EXOTIC_COLUMNS));
  struct Case {
    const char* what;
    Track track;
    const char* log;  // nullptr: none yet
    bool seasonLog, exoticLog;
  };
  const Case cases[] = {
      {"real, no log yet", Track::Real, nullptr, true, true},
      {"real, a log with every column", Track::Real, full.c_str(), true, true},
      {"real, a log begun with the season's alone", Track::Real, season.c_str(), true, false},
      {"real, a log begun without either", Track::Real, CLASSIC_HEADER, false, false},
      {"classic, no log yet", Track::Classic, nullptr, false, false},
      {"classic, a real log", Track::Classic, full.c_str(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(DataFolder() / RACES_LOG);
    if (c.log != nullptr) std::ofstream(DataFolder() / RACES_LOG, std::ios::binary) << c.log;
    GameState gs;
    gs.track = c.track;
    StartSeasonLog(gs);
    EXPECT_EQ(gs.seasonLog, c.seasonLog);
    EXPECT_EQ(gs.exoticLog, c.exoticLog);
  }

  ExpectARealDayKeepsTheShapeOf(season);
}

// A real day begun on a new log: every race's lines carry its trifecta,
// superfecta and quinella, paid on the official order.
TEST(RaceLogSeason, ARealDayLogsTheOtherPoolsOfEveryRace) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet(5, 13);
  GameState gs = world::HeadlessDay(5, 7, Track::Real);
  gs.lastRace = 3;
  world::PlayHeadlessDay(gs);
  const std::string log = testing::FileText(DataFolder() / RACES_LOG);
  const std::string header = racelog::RacesHeader(Track::Real);
  ASSERT_EQ(log.rfind(header, 0), 0u);
  const auto rows = Rows(header, log.substr(header.size()));
  ASSERT_EQ(rows.size(), 3u * FIELD_SIZE);
  for (std::size_t race = 0; race < 3; ++race) {
    std::string order[4];
    for (std::size_t k = 0; k < 4; ++k)
      order[k] = rows[race * FIELD_SIZE + k].at("post");
    const auto& row = rows[race * FIELD_SIZE];
    EXPECT_EQ(row.at("trifecta_combo"), order[0] + "&" + order[1] + "&" + order[2]);
    EXPECT_EQ(row.at("superfecta_combo"),
              order[0] + "&" + order[1] + "&" + order[2] + "&" + order[3]);
    const bool lowerFirst = std::stoi(order[0]) < std::stoi(order[1]);
    EXPECT_EQ(row.at("quinella_combo"),
              lowerFirst ? order[0] + "&" + order[1] : order[1] + "&" + order[0]);
    EXPECT_GE(std::stod(row.at("trifecta_payoff")), 1.10);
    EXPECT_GE(std::stod(row.at("superfecta_payoff")), 1.10);
    EXPECT_GE(std::stod(row.at("quinella_payoff")), 2.10);
  }
}

}  // namespace
}  // namespace torvale

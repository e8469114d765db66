// torvale-players --history: each player's bankroll race by race, read back
// from the ticket log and drawn for the terminal and as SVG.
#include "season_chart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "data/data_files.h"
#include "support/test_support.h"
#include "tools/tool_runner.h"

namespace torvale {
namespace {

using Point = tools::SeasonHistory::Player::Point;

// Two players over two days. ABC plays all five races; XYZ joins at the
// second race, falls to the floor, starts the next day again from the stake
// and buys nothing in its first race.
constexpr const char* TWO_PLAYERS =
    "day,race,player,kind,horses,stake,returned,start_bankroll,bankroll,borrowed\r\n"
    "12,1,ABC,win,3,20.00,60.00,1000.00,1040.00,0.00\r\n"
    "12,2,ABC,exacta,3&5,50.00,0.00,1040.00,990.00,0.00\r\n"
    "12,2,XYZ,show,2,300.00,0.00,1000.00,700.00,0.00\r\n"
    "12,3,ABC,place,1,100.00,320.00,990.00,1210.00,0.00\r\n"
    "12,3,XYZ,win,4,200.00,0.00,700.00,250.00,0.00\r\n"
    "12,3,XYZ,win,5,250.00,0.00,700.00,250.00,0.00\r\n"
    "13,1,ABC,win,6,60.00,0.00,1210.00,1150.00,0.00\r\n"
    "13,1,XYZ,none,,0.00,0.00,1000.00,1000.00,0.00\r\n"
    "13,2,ABC,win,2,50.00,300.00,1150.00,1400.00,0.00\r\n"
    "13,2,XYZ,place,2,40.00,220.00,1000.00,1180.00,0.00\r\n";

// What a terminal without colours shows of that season.
constexpr const char* TWO_PLAYERS_CHART = R"(Bankroll after each race: 5 races, days 12 to 13

  $1,500┤
        │                                                              ⢀⡠⠤⠒⠉ ABC
        │                                                         ⢀⣀⠤⠒⠉⠁
        │                                   ⣀⡠⠤⠒⠊⠉⠉⠑⠒⠒⠒⠢⠤⠤⠤⠤⣀⣀⣀⠤⠒⠊⠁    ⢀⣀⠤⠤⠒ XYZ
        │          ⢀⣀⣀⣀⣀⣀⣀            ⣀⡠⠤⠒⠊⠉                     ⣀⡠⠤⠒⠒⠉⠁
  $1,000┤⠒⠒⠒⠊⠉⠉⠉⠉⠉⠉⠁  ⠐⠤⣀ ⠉⠉⠉⠉⠉⠉⠑⠒⠒⠒⠊⠉           ⡖⠒⠒⠒⠒⠒⠒⠒⠒⠒⠒⠒⠒⠒⠉⠉
        │                ⠉⠒⠤⣀                    ⡇
        │                    ⠉⠒⠤⣀                ⡇
        │                        ⠉⠒⠤⣀            ⡇
        │                            ⠑⠤⡀         ⡇
    $500┤                              ⠈⠑⠤⡀      ⡇
        │                                 ⠈⠒⢄⡀   ⡇
        │                                    ⠈⠒⢄ ⡇
        │                                       ⠉⠃
        │
      $0┤
        └┬───────────────────────────────────────┬──────────────────────────
     day 12                                      13

  ⣀⣀ ABC  now $1,400.00, highest $1,400.00, lowest $990.00, 5 races
  ⣀⣀ XYZ  now $1,180.00, highest $1,180.00, lowest $250.00, 4 races
)";

// The ten ticket lines hold five distinct pairs of day and race, so x runs from 0, before the
// first race, to 5, after the last. A point at x is the bankroll after x races of the whole log,
// not of the player's own.
TEST(SeasonHistory, EachPlayersBankrollRaceByRaceFromHisTicketLines) {
  const tools::SeasonHistory h = tools::ParseSeasonHistory(TWO_PLAYERS, "tickets.csv");
  ASSERT_EQ(h.races.size(), 5u);
  // Index 3 is the fourth race: day 12 had three, so it is race 1 of day 13.
  EXPECT_EQ(h.races[3].day, 13);
  EXPECT_EQ(h.races[3].race, 1);
  ASSERT_EQ(h.players.size(), 2u);
  // Flattens the points to pairs, so that one comparison checks count, order and values, and a
  // failure prints them all.
  auto points = [](const tools::SeasonHistory::Player& p) {
    std::vector<std::pair<int, double>> v;
    for (const Point& q : p.points)
      v.emplace_back(q.x, q.bankroll);
    return v;
  };
  using V = std::vector<std::pair<int, double>>;
  EXPECT_EQ(h.players[0].initials, "ABC");
  // ABC starts day 13 with the 1210 he ended day 12 with, so no second point is needed at x 3.
  // XYZ, below, has two there: 250 at the close and 1000 at the new start.
  EXPECT_EQ(points(h.players[0]),
            (V{{0, 1000}, {1, 1040}, {2, 990}, {3, 1210}, {4, 1150}, {5, 1400}}));
  EXPECT_EQ(h.players[0].racesPlayed, 5);
  // From the start of his first race; two tickets of one race are one
  // point; the new day's stake is a jump where the day begins.
  EXPECT_EQ(h.players[1].initials, "XYZ");
  EXPECT_EQ(points(h.players[1]),
            (V{{1, 1000}, {2, 700}, {3, 250}, {3, 1000}, {4, 1000}, {5, 1180}}));
  // The race of day 13 in which XYZ bought nothing has a line of kind "none" and counts as played:
  // two races on each day make 4.
  EXPECT_EQ(h.players[1].racesPlayed, 4);
}

// The log here has five of the columns and plain line ends, against ten columns and \r\n in
// TWO_PLAYERS: the parser has to find its columns by their names and take either ending.
TEST(SeasonHistory, APlayerWhoLeftStandsStillToTheEndAndOneWhoSkippedRacesToo) {
  const tools::SeasonHistory h = tools::ParseSeasonHistory(
      "day,race,player,start_bankroll,bankroll\n"
      "1,1,AAA,1000,900\n"
      "1,1,BBB,1000,1100\n"
      "1,2,BBB,1100,1200\n"
      "1,3,BBB,1200,1300\n"
      "1,4,AAA,900,950\n",
      "tickets.csv");
  ASSERT_EQ(h.races.size(), 4u);
  std::vector<std::pair<int, double>> a, b;
  for (const Point& q : h.players[0].points)
    a.emplace_back(q.x, q.bankroll);
  for (const Point& q : h.players[1].points)
    b.emplace_back(q.x, q.bankroll);
  using V = std::vector<std::pair<int, double>>;
  // AAA has no line for races 2 and 3. The extra point at x 3 keeps his 900 level until race 4
  // begins; without it the line would slope from x 1 to x 4 as if he had won a little in each
  // race.
  EXPECT_EQ(a, (V{{0, 1000}, {1, 900}, {3, 900}, {4, 950}}));
  // BBB is last seen in race 3, and his 1300 is carried on to x 4, so that both lines end at the
  // same edge.
  EXPECT_EQ(b, (V{{0, 1000}, {1, 1100}, {2, 1200}, {3, 1300}, {4, 1300}}));
}

TEST(SeasonHistory, ALogItCannotReadIsAFatalErrorNamingTheFileAndLine) {
  struct Case {
    const char* csv;
    const char* message;
  };
  const Case cases[] = {
      {"day,race,player,bankroll\n1,1,ABC,1000\n", "no column \"start_bankroll\""},
      {"day,race,player,start_bankroll,bankroll\n1,1,ABC,1000,1000\n1,x,ABC,1000,1000\n",
       "tickets.csv line 3: \"x\" is not a whole number"},
      {"day,race,player,start_bankroll,bankroll\n1,1,ABC,1000,1,000.00\n",
       "tickets.csv line 2 has 6 fields"},
      {"day,race,player,start_bankroll,bankroll\n1,1,ABC,$1000,1000\n",
       "tickets.csv line 2: \"$1000\" is not an amount"},
  };
  for (const Case& c : cases) {
    const std::string message =
        testing::FatalMessage([&] { tools::ParseSeasonHistory(c.csv, "tickets.csv"); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// A log of the name that is no file is refused at once: a FIFO no program
// writes is not waited on.
TEST(SeasonHistory, ALogThatIsAFifoIsRefusedAtOnceNamingIt) {
  testing::TempDataFolder folder;
  const std::filesystem::path log = folder.path() / TICKETS_LOG;
  ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
  EXPECT_EQ(testing::FatalMessage([] { tools::ReadSeasonHistory(); }),
            "cannot read " + log.string() + ": it is a FIFO (a named pipe), not a regular file");
}

TEST(SeasonChart, TwoPlayersOnAPlainTerminal) {
  const std::string chart =
      tools::SeasonChartText(tools::ParseSeasonHistory(TWO_PLAYERS, "tickets.csv"), false);
  EXPECT_EQ(chart, TWO_PLAYERS_CHART);
  // Never wider than the terminal.
  std::istringstream lines(chart);
  // The chart is UTF-8, so a line's length in bytes says little about its width. Bytes of the form
  // 10xxxxxx continue a character and are skipped: a braille cell takes three bytes and counts as
  // one.
  for (std::string line; std::getline(lines, line);) {
    int glyphs = 0;
    for (char c : line)
      glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(glyphs, 80) << line;
  }
}

TEST(SeasonChart, WithColoursEachPlayerHasHisOwnAndTheDotsStayTheSame) {
  const auto h = tools::ParseSeasonHistory(TWO_PLAYERS, "tickets.csv");
  // The flag asks for colours. They have to be added around finished text, because escape
  // sequences counted as width would push the labels and dots out of place.
  const std::string chart = tools::SeasonChartText(h, true);
  // The same text once the colours are taken out.
  EXPECT_EQ(std::regex_replace(chart, std::regex("\x1b\\[[0-9;]*m"), ""), TWO_PLAYERS_CHART);
  // Each player's initials and legend in his colour: two colours in all.
  for (const char* painted : {"\x1b[33mABC\x1b[0m", "\x1b[36mXYZ\x1b[0m"})
    EXPECT_NE(chart.find(painted), std::string::npos) << painted;
  // Code 35 is a colour that neither player has been given, so it must not turn up with two
  // players.
  EXPECT_EQ(chart.find("\x1b[35m"), std::string::npos);
}

TEST(SeasonChart, TheSvgHasALineAPlayerThroughHisPointsAndTheDaysMarked) {
  const auto h = tools::ParseSeasonHistory(TWO_PLAYERS, "tickets.csv");
  const std::string svg = tools::SeasonChartSvg(h);
  // rfind with position 0 can match at the very start and nowhere else, which makes it a test of
  // the prefix.
  EXPECT_EQ(
      svg.rfind(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"",
          0),
      0u);
  // The closing tag and its line end are 7 characters.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // Group 1 is the colour and group 2 the list of points. The pattern needs stroke to stand before
  // points within the tag; with the two swapped it would find no line at all.
  const std::regex polyline("<polyline[^>]*stroke=\"(#[0-9a-f]{6})\"[^>]*points=\"([^\"]*)\"");
  std::vector<std::string> strokes;
  std::vector<int> counts;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), polyline); m != std::sregex_iterator();
       ++m) {
    strokes.push_back((*m)[1]);
    const std::string pts = (*m)[2];
    // Each point is written as x,y, so the commas count the points. Both players have 6: ABC one
    // for each x from 0 to 5, XYZ five places with two points at x 3.
    counts.push_back(static_cast<int>(std::count(pts.begin(), pts.end(), ',')));
  }
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_NE(strokes[0], strokes[1]);
  EXPECT_EQ(counts, (std::vector<int>{6, 6}));
  for (const char* text : {">day 12</text>", ">day 13</text>", ">$1,500</text>", ">$0</text>",
                           ">ABC</text>", ">XYZ</text>"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  // Initials are text of the document, whatever they hold.
  tools::SeasonHistory odd = h;
  // Changed in a copy, so h keeps its own initials. The three characters are ones that would break
  // the markup if written as they are.
  odd.players[0].initials = "<&\"";
  EXPECT_NE(tools::SeasonChartSvg(odd).find(">&lt;&amp;&quot;</text>"), std::string::npos);
}

// A real renderer reads it: rsvg-convert makes a picture of the document's
// size (and refuses a broken one, which shows that it reads it).
TEST(SeasonChart, TheSvgIsAPictureARendererDraws) {
  // The renderer is an outside program that a machine may lack; that skips the test and does not
  // fail it.
  if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no rsvg-convert here";
  testing::TempDataFolder folder;
  const std::string svg =
      tools::SeasonChartSvg(tools::ParseSeasonHistory(TWO_PLAYERS, "tickets.csv"));
  std::ofstream(folder.path() / "chart.svg") << svg;
  // Half the document leaves its tags open, so a real parser has to give a failing exit code.
  std::ofstream(folder.path() / "broken.svg") << svg.substr(0, svg.size() / 2);
  const std::string dir = folder.path().string();
  ASSERT_EQ(
      std::system(("rsvg-convert -o '" + dir + "/chart.png' '" + dir + "/chart.svg'").c_str()), 0);
  EXPECT_NE(
      std::system(("rsvg-convert -o '" + dir + "/broken.png' '" + dir + "/broken.svg' 2>/dev/null")
                      .c_str()),
      0);
  const std::string png = testing::FileText(folder.path() / "chart.png");
  // A PNG starts with an 8-byte signature, then the length and name of its first chunk, then width
  // at byte 16 and height at byte 20. More than 24 bytes must be there before those are read.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // PNG numbers have the high byte first. Without the casts a byte of 0x80 or more could be a
  // negative char and spoil the bits above it.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The match holds iterators into svg and not copies of its text, so svg must stay alive and
  // unchanged until the sizes below have been read.
  const std::smatch size = [&] {
    std::smatch m;
    std::regex_search(svg, m, std::regex("width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    return m;
  }();
  // The whole match and two groups make 3; a search that finds nothing leaves 0, and size[1] would
  // then be no number for stod.
  ASSERT_EQ(size.size(), 3u);
  EXPECT_EQ(be32(16), std::lround(std::stod(size[1])));  // the picture's width
  EXPECT_EQ(be32(20), std::lround(std::stod(size[2])));  // and height
}

TEST(PlayersCommand, HistoryDrawsTheLogsChartAndWritesTheSvg) {
  testing::TempDataFolder folder;
  testing::WriteTestDataSet();
  // Binary, so that the \r\n ends reach the file just as they stand in the text.
  std::ofstream(folder.path() / TICKETS_LOG, std::ios::binary) << TWO_PLAYERS;
  const std::filesystem::path svg = folder.path() / "season.svg";
  const testing::ToolRun run =
      testing::RunTool("torvale-players",
                       {folder.path().string(), "--history", "--svg", svg.string()}, folder.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, TWO_PLAYERS_CHART);  // not a terminal: no colours
  EXPECT_EQ(testing::FileText(svg),
            tools::SeasonChartSvg(tools::ParseSeasonHistory(TWO_PLAYERS, "tickets.csv")));

  // No log yet: said, and nothing written.
  std::filesystem::remove(folder.path() / TICKETS_LOG);
  // The first run's picture has to go, or the check that the second run writes none would find the
  // old one.
  std::filesystem::remove(svg);
  const testing::ToolRun none = testing::RunTool(
      "torvale-players", {folder.path().string(), "--svg=" + svg.string()}, folder.path());
  EXPECT_EQ(none.exitCode, 0) << none.err;
  EXPECT_NE(none.out.find("No race with players has been logged"), std::string::npos) << none.out;
  EXPECT_FALSE(std::filesystem::exists(svg));
  // --svg as the last word has no file after it, which is a usage error and not a wish for the
  // default.
  const testing::ToolRun bad =
      testing::RunTool("torvale-players", {folder.path().string(), "--svg"}, folder.path());
  EXPECT_EQ(bad.exitCode, 2);
}

// Initials the log marked so that a spreadsheet does not run them are the
// player's as he typed them in the chart.
TEST(SeasonHistory, MarkedInitialsAreReadAsThePlayerTypedThem) {
  const tools::SeasonHistory h = tools::ParseSeasonHistory(
      "day,race,player,kind,horses,stake,returned,start_bankroll,bankroll,borrowed\r\n"
      "12,1,'=1+,win,3,20.00,60.00,1000.00,1040.00,0.00\r\n"
      "12,1,'ABC,win,3,20.00,60.00,1000.00,1040.00,0.00\r\n",
      "tickets.csv");
  ASSERT_EQ(h.players.size(), 2u);
  EXPECT_EQ(h.players[0].initials, "=1+");
  EXPECT_EQ(h.players[1].initials, "'ABC");
}

}  // namespace
}  // namespace torvale

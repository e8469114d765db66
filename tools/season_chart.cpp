// Each player's bankroll over the season, from the ticket log, as braille
// dots for the terminal and as an SVG file.
#include "season_chart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <system_error>

#include "data/data_files.h"
#include "settlement/race_log.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "shell/text.h"

namespace torvale::tools {

namespace {

// --- Reading the log ----------------------------------------------------------

int WholeField(const std::string& text, const std::string& where) {
  // The whole text must be one number. The error names the file and line through `where`, so a bad
  // cell can be found in the log.
  const std::optional<int> v = ParseWhole<int>(text);
  if (!v) throw FatalError(where + ": \"" + text + "\" is not a whole number");
  return *v;
}

// Reads a plain decimal amount and throws FatalError for anything else, an empty cell included.
double MoneyField(const std::string& text, const std::string& where) {
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Three things can be wrong: no number at all, characters left over after one ("12.5x"), or
  // "inf" and "nan", which from_chars accepts. A bankroll that is not finite would spoil every
  // scale worked out from it.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
    throw FatalError(where + ": \"" + text + "\" is not an amount");
  return v;
}

// --- Scales -------------------------------------------------------------------

// The bankrolls' range widened to whole steps of 1, 2 or 5 times a power of
// ten, about four of them, so that the labels are round.
struct Scale {
  double low = 0.0;
  double high = 1.0;
  double step = 1.0;
};
Scale ScaleOf(const SeasonHistory& history) {
  double low = INFINITY;
  double high = -INFINITY;
  for (const auto& p : history.players) {
    for (const auto& point : p.points) {
      low = std::min(low, point.bankroll);
      high = std::max(high, point.bankroll);
    }
  }
  // With no points at all, low is still above high; zero for both then goes on through the flat
  // case.
  if (!(low <= high)) low = high = 0.0;
  if (high - low < 1.0) {  // a flat season still gets a scale round it
    low -= 50.0;
    high += 50.0;
  }
  const double raw = (high - low) / 4.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  // Stands when even 5 times the magnitude is too small: raw 60 has magnitude 10, 50 falls short,
  // and the step is 100.
  double step = 10.0 * magnitude;
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * magnitude >= raw) {
      step = m * magnitude;
      break;
    }
  }
  // The labels show no cents, so a step under a dollar would print the same label twice.
  step = std::max(step, 1.0);
  // Rounding outwards keeps every bankroll inside the scale. High stays above low, because the
  // range is at least 1 by now; both charts divide by the difference.
  return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

// "$1,250" and "$1,371.10".
std::string Dollars(double amount, int decimals) {
  // The digits are made from the absolute amount, so that a minus sign cannot be counted as a
  // digit when the commas go in.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(amount));
  std::string s = digits;
  const std::size_t point = s.find('.');
  // Works leftwards from the decimal point, or from the end where there is none. "1371.10" has its
  // point at 4, so one comma goes in at 1; "125000" gets one at 3 and stops at 0, which keeps a
  // comma from leading the number.
  for (std::ptrdiff_t at =
           static_cast<std::ptrdiff_t>(point == std::string::npos ? s.size() : point) - 3;
       at > 0; at -= 3)
    s.insert(static_cast<std::size_t>(at), ",");
  return (amount < 0 ? "-$" : "$") + s;
}

struct PlayerSummary {
  double now = 0.0;
  double highest = 0.0;
  double lowest = 0.0;
};
// The player must have at least one point. The points include the bankrolls he started races with,
// so the highest or lowest may be one he held before a race and not after it.
PlayerSummary Summary(const SeasonHistory::Player& p) {
  PlayerSummary s{p.points.back().bankroll, -INFINITY, INFINITY};
  for (const auto& point : p.points) {
    s.highest = std::max(s.highest, point.bankroll);
    s.lowest = std::min(s.lowest, point.bankroll);
  }
  return s;
}

// The history must hold at least one race. The days are those of the first and last race in the
// log's order, not the least and greatest.
std::string Title(const SeasonHistory& h) {
  const int n = static_cast<int>(h.races.size());
  const int first = h.races.front().day;
  const int last = h.races.back().day;
  std::string days = first == last
                         ? "day " + std::to_string(first)
                         : "days " + std::to_string(first) + " to " + std::to_string(last);
  return "Bankroll after each race: " + std::to_string(n) + (n == 1 ? " race, " : " races, ") +
         days;
}

// The races at which a day begins: the index of its first race less one,
// which is the x where the day starts, and the day.
struct DayMark {
  int x = 0;
  int day = 0;
};
std::vector<DayMark> DayMarks(const SeasonHistory& h) {
  std::vector<DayMark> marks;
  for (std::size_t i = 0; i < h.races.size(); ++i) {
    // A race number that does not rise also starts a day, so day 1 race 1 straight after day 1
    // race 9 gets a mark of its own although the day's number is the same.
    const bool newDay =
        i == 0 || h.races[i].day != h.races[i - 1].day || h.races[i].race <= h.races[i - 1].race;
    if (newDay) marks.push_back({static_cast<int>(i), h.races[i].day});
  }
  return marks;
}

// --- The terminal's chart -------------------------------------------------------
// 80 columns: the bankrolls, the axis, the plot, a blank and the initials.

constexpr int LABEL_COLUMNS = 8;  // the bankrolls, right-aligned
// 8 for the labels, 1 for the axis, 67 here, 1 blank and 3 for the initials make the 80 columns.
constexpr int PLOT_COLUMNS = 67;  // after the axis, before the initials
constexpr int PLOT_ROWS = 16;
// A braille cell is two dots wide and four high, so the plot has 134 by 64 dots.
constexpr int DOTS_ACROSS = 2 * PLOT_COLUMNS;
constexpr int DOTS_DOWN = 4 * PLOT_ROWS;

// A braille cell's dot bits, by the dot's column (0, 1) and row (0..3).
constexpr std::uint8_t BRAILLE_DOT[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// Foreground colours of the players, as the terminal numbers them.
constexpr int TERMINAL_COLOURS[] = {33, 36, 35, 32};
constexpr const char* SVG_COLOURS[] = {"#c49a00", "#0a8fb0", "#b0359e", "#2e9d3a"};
// Both colour tables must have this many entries, in matching order, so that a player looks alike
// in both charts. Players are taken modulo this number: the fifth has the first one's colour
// again.
constexpr int COLOURS = 4;

// Encodes code points up to U+FFFF in one to three bytes, which covers the braille block: U+2801
// becomes E2 A0 81.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The characters of a UTF-8 text (initials from the log).
int Glyphs(std::string_view s) {
  // Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte letter counts once.
  return static_cast<int>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Pad a text before painting it: Glyphs would count the characters of the escape sequences as
// well. A negative player leaves the text plain.
std::string Painted(const std::string& text, int player, bool colour) {
  if (!colour || player < 0) return text;
  return "\x1b[" + std::to_string(TERMINAL_COLOURS[player % COLOURS]) + "m" + text + "\x1b[0m";
}

// The terminal plot as braille cells. Dots of all lines gather in a cell's bits, but a cell can
// have only one colour, so each keeps a single owner.
class DotGrid {
 public:
  // Bresenham's line, for every direction, both ends included. dy is kept negative, so that one
  // error term serves both axes. From (0,0) to (2,1) it sets (0,0), (1,1) and (2,1); equal ends
  // set a single dot.
  void Line(int x0, int y0, int x1, int y1, int player) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Dot(x0, y0, player);
      if (x0 == x1 && y0 == y1) return;
      // Taken once per step, before err changes, since both tests below must see the same value;
      // when both hold, the step is diagonal.
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // The cell as text, in its player's colour; a blank where no dot is.
  std::string Cell(int column, int row, bool colour) const {
    // The bits are asked first, because the owner of an untouched cell is 0, which is also the
    // first player's number.
    const std::uint8_t bits = bits_[row][column];
    if (bits == 0) return " ";
    return Painted(Utf8(0x2800 + bits), owner_[row][column], colour);
  }

 private:
  // Dots beyond the plot are dropped. Dot (5, 6) falls in column 2, row 1, and there sets the bit
  // for dot column 1, dot row 2, which is 0x20.
  void Dot(int x, int y, int player) {
    const int column = x / 2;
    const int row = y / 4;
    if (column < 0 || column >= PLOT_COLUMNS || row < 0 || row >= PLOT_ROWS) return;
    bits_[row][column] |= BRAILLE_DOT[x % 2][y % 4];
    owner_[row][column] = player;  // the last line drawn through a cell colours it
  }
  std::uint8_t bits_[PLOT_ROWS][PLOT_COLUMNS] = {};
  int owner_[PLOT_ROWS][PLOT_COLUMNS] = {};
};

// The width is in characters, not bytes. A longer text comes back whole, so a very long bankroll
// label pushes its row to the right and is not cut.
std::string Padded(std::string s, int width, bool right) {
  const int n = Glyphs(s);
  if (n >= width) return s;
  const std::string pad(static_cast<std::size_t>(width - n), ' ');
  return right ? pad + s : s + pad;
}

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  return s;
}

}  // namespace

// Turns the ticket log into one line of points per player. On the x axis, 0 is before the first
// race and x is after the x-th, so a race played runs from x - 1 with the starting bankroll to x
// with the one after it. An empty text, or a header alone, gives a history without races.
SeasonHistory ParseSeasonHistory(std::string_view csv, const std::string& file) {
  SeasonHistory h;
  const auto lines = racelog::ParseCsv(csv);
  if (lines.empty()) return h;
  // Columns are found by their names in the header, so their order and any further columns do not
  // matter.
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < lines[0].size(); ++i)
    column[lines[0][i]] = i;
  for (const char* needed : {"day", "race", "player", "start_bankroll", "bankroll"}) {
    if (!column.contains(needed))
      throw FatalError(file + " is no ticket log of this game: its header has no column \"" +
                       needed + "\"");
  }
  std::map<std::string, std::size_t> playerIndex;
  std::vector<int> lastRace;  // per player: the race index of his last line
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const auto& fields = lines[n];
    const std::string where = file + " line " + std::to_string(n + 1);
    // The column positions come from the header, so a line of another length must be refused
    // before any field is looked up.
    if (fields.size() != lines[0].size()) {
      throw FatalError(where + " has " + std::to_string(fields.size()) + " fields; the header " +
                       std::to_string(lines[0].size()));
    }
    const int day = WholeField(fields[column["day"]], where);
    const int race = WholeField(fields[column["race"]], where);
    // Only the race before is compared, so the lines of one race must stand together in the log; a
    // race that came back later would count as a new one.
    if (h.races.empty() || h.races.back().day != day || h.races.back().race != race)
      h.races.push_back({day, race});
    const int x = static_cast<int>(h.races.size());
    // The initials as the player typed them, without the mark that keeps a
    // spreadsheet from running them.
    const std::string initials = racelog::CellText(fields[column["player"]]);
    // The index serves both players and lastRace, which must therefore grow together.
    auto [found, added] = playerIndex.try_emplace(initials, h.players.size());
    if (added) {
      h.players.push_back({initials, {}, 0});
      lastRace.push_back(0);
    }
    SeasonHistory::Player& p = h.players[found->second];
    // The first line of a player in a race gives both his bankrolls; the amounts on his later ones
    // are not read. x is at least 1 here, so the 0 of a new player never matches.
    if (lastRace[found->second] == x) continue;  // another ticket of the same race
    lastRace[found->second] = x;
    const double start = MoneyField(fields[column["start_bankroll"]], where);
    const double after = MoneyField(fields[column["bankroll"]], where);
    if (!p.points.empty()) {
      // A copy, because the push_back below may move the points.
      const SeasonHistory::Player::Point last = p.points.back();
      // Races he sat out are drawn level. If he left race 3 with 950 and next plays race 6
      // starting with 1000, the points are (3, 950), (5, 950), (5, 1000) and then race 6's result.
      if (last.x < x - 1) p.points.push_back({x - 1, last.bankroll});
    }
    // A bankroll that changed between two races becomes an upright step at x - 1; an unchanged one
    // needs no second point there.
    if (p.points.empty() || p.points.back().bankroll != start) p.points.push_back({x - 1, start});
    p.points.push_back({x, after});
    ++p.racesPlayed;
  }
  // After his last race a player's bankroll stands where he left it.
  const int end = static_cast<int>(h.races.size());
  for (auto& p : h.players) {
    if (!p.points.empty() && p.points.back().x < end)
      p.points.push_back({end, p.points.back().bankroll});
  }
  return h;
}

// A log that does not exist yet is an empty season, not an error; any other failure to open it is
// reported.
SeasonHistory ReadSeasonHistory() {
  const std::filesystem::path path = DataFilePath(TICKETS_LOG);
  // Never waited on: a FIFO of the log's name is refused at once.
  struct stat info {};
  const int fd = fileops::OpenWithoutWaiting(path.c_str(), O_RDONLY, info);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    FailFile(path.string(), "open", errno);
  }
  // Set up before the check of the file's kind, so that the descriptor is closed on every way out,
  // by an exception too.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (const char* notAFile = fileops::NotARegularFile(info))
    FailFileBecause(path.string(), "read", notAFile);
  std::string text;
  constexpr std::size_t CHUNK = 1 << 16;
  // Reads in chunks of 64 KiB until one comes back short, which is taken as the end. A log of
  // exactly one chunk takes a second round that reads nothing.
  for (;;) {
    const std::size_t had = text.size();
    text.resize(had + CHUNK);
    const ssize_t got = fileops::ReadUpTo(fd, text.data() + had, CHUNK);
    if (got < 0) FailFile(path.string(), "read", errno);
    // Cuts off the part of the chunk that was not filled, which would otherwise be parsed as zero
    // bytes.
    text.resize(had + static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < CHUNK) break;
  }
  return ParseSeasonHistory(text, path.string());
}

// Needs at least one race, and at least one point for each player, as ParseSeasonHistory leaves
// them; the x scale divides by the number of races.
std::string SeasonChartText(const SeasonHistory& h, bool colour) {
  const Scale scale = ScaleOf(h);
  const int n = static_cast<int>(h.races.size());
  // Race 0 falls on dot 0 and race n on dot 133, the last one; of 10 races, the fifth ends at
  // 66.5, rounded to 67.
  auto xDot = [&](int x) { return static_cast<int>(std::lround(x * (DOTS_ACROSS - 1.0) / n)); };
  // Rows count downwards, so the top of the scale is dot 0 and its bottom dot 63. On a scale from
  // 800 to 1400, 1100 gives 31.5, rounded to dot 32, which is in text row 8.
  auto yDot = [&](double v) {
    return static_cast<int>(
        std::lround((scale.high - v) / (scale.high - scale.low) * (DOTS_DOWN - 1.0)));
  };

  DotGrid grid;
  for (std::size_t p = 0; p < h.players.size(); ++p) {
    const auto& points = h.players[p].points;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      grid.Line(xDot(points[i].x), yDot(points[i].bankroll), xDot(points[i + 1].x),
                yDot(points[i + 1].bankroll), static_cast<int>(p));
    }
    // A single point makes no segment, so it is drawn as a dot.
    if (points.size() == 1)
      grid.Line(xDot(points[0].x), yDot(points[0].bankroll), xDot(points[0].x),
                yDot(points[0].bankroll), static_cast<int>(p));
  }

  // The bankrolls on the rows their steps fall on.
  std::map<int, std::string> labels;
  // The half step of slack keeps the top label when the repeated additions end a hair above
  // scale.high.
  for (double v = scale.low; v <= scale.high + scale.step / 2; v += scale.step)
    labels.emplace(yDot(v) / 4, Dollars(v, 0));
  // Each line's initials at its end, moved off a row another already took.
  std::map<int, int> ends;  // row -> player
  for (std::size_t p = 0; p < h.players.size(); ++p) {
    const int row = yDot(h.players[p].points.back().bankroll) / 4;
    // Tries the row itself, then one up, one down, two up, two down and so on. 2 * PLOT_ROWS tries
    // reach every row from any start; once all 16 are taken, further players get no initials here.
    for (int k = 0; k < 2 * PLOT_ROWS; ++k) {
      const int r = row + (k % 2 == 0 ? k / 2 : -(k / 2 + 1));
      if (r < 0 || r >= PLOT_ROWS || ends.contains(r)) continue;
      ends[r] = static_cast<int>(p);
      break;
    }
  }

  std::string out = Title(h) + "\n\n";
  for (int row = 0; row < PLOT_ROWS; ++row) {
    const auto label = labels.find(row);
    std::string line = Padded(label == labels.end() ? "" : label->second, LABEL_COLUMNS, true);
    line += label == labels.end() ? "\u2502" : "\u2524";
    std::string cells;
    for (int c = 0; c < PLOT_COLUMNS; ++c)
      cells += grid.Cell(c, row, colour);
    line += cells;
    const auto end = ends.find(row);
    if (end != ends.end())
      line += " " + Painted(h.players[static_cast<std::size_t>(end->second)].initials, end->second,
                            colour);
    out += RightTrimmed(line) + "\n";
  }

  // The axis with a tick where each day begins, the days under the ticks.
  const std::vector<DayMark> marks = DayMarks(h);
  std::string axis(PLOT_COLUMNS, '-');
  std::vector<bool> tick(PLOT_COLUMNS, false);
  // A few columns wider than the plot, so that a day starting at its right edge still has room for
  // its number.
  std::string days(PLOT_COLUMNS + 4, ' ');
  int free = 0;  // the first column a day's number may take
  for (const DayMark& m : marks) {
    const int c = xDot(m.x) / 2;
    // The tick is set before the test for room, so where days crowd together each keeps its tick
    // and only the numbers that would run into the one before are left out.
    tick[static_cast<std::size_t>(c)] = true;
    const std::string number = std::to_string(m.day);
    if (c < free) continue;
    days.replace(static_cast<std::size_t>(c), number.size(), number);
    // One blank after the number: day 12 at column 10 leaves 13 as the next free column.
    free = c + static_cast<int>(number.size()) + 1;
  }
  std::string axisLine = std::string(LABEL_COLUMNS, ' ') + "\u2514";
  for (int c = 0; c < PLOT_COLUMNS; ++c)
    axisLine += tick[static_cast<std::size_t>(c)] ? "\u252C" : "\u2500";
  out += axisLine + "\n";
  // The blank after "day" stands under the axis corner, so the numbers line up with their ticks.
  out += RightTrimmed(Padded("day", LABEL_COLUMNS, true) + " " + days) + "\n\n";

  for (std::size_t p = 0; p < h.players.size(); ++p) {
    const SeasonHistory::Player& player = h.players[p];
    const PlayerSummary s = Summary(player);
    const int colourOf = static_cast<int>(p);
    // The key's sample of the line: two cells with only their bottom dots set.
    out += "  " + Painted("\u28C0\u28C0", colourOf, colour) + " " +
           Padded(player.initials, 3, false) + "  now " + Dollars(s.now, 2) + ", highest " +
           Dollars(s.highest, 2) + ", lowest " + Dollars(s.lowest, 2) + ", " +
           std::to_string(player.racesPlayed) + (player.racesPlayed == 1 ? " race\n" : " races\n");
  }
  return out;
}

// Draws the same history and scale as SeasonChartText, with the same needs: at least one race, and
// a point for each player.
std::string SeasonChartSvg(const SeasonHistory& h) {
  constexpr double W = 960;
  constexpr double LEFT = 90;
  constexpr double RIGHT = 890;
  constexpr double TOP = 60;
  constexpr double BOTTOM = 400;
  // Room below the plot for the day labels and a key of one 24-unit row per player; two players
  // make it 508.
  const double height = BOTTOM + 50 + 24.0 * static_cast<double>(h.players.size()) + 10;
  const Scale scale = ScaleOf(h);
  const int n = static_cast<int>(h.races.size());
  auto px = [&](int x) { return LEFT + (RIGHT - LEFT) * x / n; };
  // SVG's y grows downwards, so scale.high lies at TOP and scale.low at BOTTOM.
  auto py = [&](double v) {
    return TOP + (BOTTOM - TOP) * (scale.high - v) / (scale.high - scale.low);
  };
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return std::string(b);
  };
  // Initials come from the log as typed, and a bare & or < would make the file invalid XML. The
  // results are used only as element text, never within an attribute.
  auto escaped = [](const std::string& s) {
    std::string e;
    for (char c : s) {
      switch (c) {
        case '&':
          e += "&amp;";
          break;
        case '<':
          e += "&lt;";
          break;
        case '>':
          e += "&gt;";
          break;
        case '"':
          e += "&quot;";
          break;
        default:
          e += c;
      }
    }
    return e;
  };

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(W) + "\" height=\"" +
         num(height) + "\" viewBox=\"0 0 " + num(W) + " " + num(height) +
         "\" font-family=\"sans-serif\" font-size=\"14\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text x=\"" + num(LEFT) + "\" y=\"32\" font-size=\"18\" font-weight=\"bold\">" +
         escaped(Title(h)) + "</text>\n";
  for (double v = scale.low; v <= scale.high + scale.step / 2; v += scale.step) {
    svg += "<line x1=\"" + num(LEFT) + "\" y1=\"" + num(py(v)) + "\" x2=\"" + num(RIGHT) +
           "\" y2=\"" + num(py(v)) + "\" stroke=\"#dddddd\"/>\n";
    svg += "<text x=\"" + num(LEFT - 8) + "\" y=\"" + num(py(v) + 5) + "\" text-anchor=\"end\">" +
           Dollars(v, 0) + "</text>\n";
  }
  // Far to the left, so that the first day gets its label.
  double free = -1e9;
  for (const DayMark& m : DayMarks(h)) {
    const double x = px(m.x);
    svg += "<line x1=\"" + num(x) + "\" y1=\"" + num(TOP) + "\" x2=\"" + num(x) + "\" y2=\"" +
           num(BOTTOM + 6) + "\" stroke=\"#999999\" stroke-dasharray=\"4 4\"/>\n";
    // As in the terminal's chart, a crowded day keeps its line and loses only its label; each
    // label reserves 56 units.
    if (x < free) continue;
    svg += "<text x=\"" + num(x) + "\" y=\"" + num(BOTTOM + 24) + "\">day " +
           std::to_string(m.day) + "</text>\n";
    free = x + 56;
  }
  svg += "<line x1=\"" + num(LEFT) + "\" y1=\"" + num(BOTTOM) + "\" x2=\"" + num(RIGHT) +
         "\" y2=\"" + num(BOTTOM) + "\" stroke=\"black\"/>\n";
  svg += "<line x1=\"" + num(LEFT) + "\" y1=\"" + num(TOP) + "\" x2=\"" + num(LEFT) + "\" y2=\"" +
         num(BOTTOM) + "\" stroke=\"black\"/>\n";
  for (std::size_t p = 0; p < h.players.size(); ++p) {
    const SeasonHistory::Player& player = h.players[p];
    const char* stroke = SVG_COLOURS[p % COLOURS];
    svg += "<polyline fill=\"none\" stroke=\"" + std::string(stroke) +
           "\" stroke-width=\"2.5\" stroke-linejoin=\"round\" points=\"";
    for (std::size_t i = 0; i < player.points.size(); ++i) {
      svg += (i > 0 ? " " : "") + num(px(player.points[i].x)) + "," +
             num(py(player.points[i].bankroll));
    }
    svg += "\"/>\n";
    // ParseSeasonHistory carries each line on to the last race, so it ends at RIGHT and the
    // initials just beyond stand level with its end.
    const auto& last = player.points.back();
    svg += "<text x=\"" + num(RIGHT + 8) + "\" y=\"" + num(py(last.bankroll) + 5) + "\" fill=\"" +
           stroke + "\" font-weight=\"bold\">" + escaped(player.initials) + "</text>\n";
    const PlayerSummary s = Summary(player);
    const double y = BOTTOM + 56 + 24.0 * static_cast<double>(p);
    svg += "<line x1=\"" + num(LEFT) + "\" y1=\"" + num(y - 5) + "\" x2=\"" + num(LEFT + 30) +
           "\" y2=\"" + num(y - 5) + "\" stroke=\"" + stroke + "\" stroke-width=\"4\"/>\n";
    svg += "<text x=\"" + num(LEFT + 40) + "\" y=\"" + num(y) + "\">" + escaped(player.initials) +
           ": now " + Dollars(s.now, 2) + ", highest " + Dollars(s.highest, 2) + ", lowest " +
           Dollars(s.lowest, 2) + ", " + std::to_string(player.racesPlayed) +
           (player.racesPlayed == 1 ? " race" : " races") + "</text>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace torvale::tools

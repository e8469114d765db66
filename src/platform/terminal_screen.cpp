// The terminal's screen: the grid drawn row by row through curses in the
// terminal's colours (or bold and reverse without them), and the message
// that stands in for it while the terminal is too small.
#include <array>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_console.h"
#include "shell/fatal.h"

namespace torvale {

namespace terminal {

namespace {
// PC colour 0..7 -> curses colour, in the PC's order.
constexpr std::array<int, 8> PC_TO_CURSES = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

int CursesColour(int pcColour) { return PC_TO_CURSES[static_cast<std::size_t>(pcColour & 7)]; }

CellLook LookOf(const Cell& cell, int terminalColours) {
  const bool bright = cell.fg >= 8;
  const bool sixteen = terminalColours >= 16;
  CellLook look{};
  look.fg = CursesColour(cell.fg) + (bright && sixteen ? 8 : 0);
  look.bg = CursesColour(cell.bg);
  look.bold = bright && !sixteen;
  look.blink = cell.blink;
  look.pair = 1 + look.fg * 8 + look.bg;
  if (terminalColours == 0) {
    look.pair = 0;
    look.reverse = cell.bg != 0;
  }
  return look;
}

std::vector<std::string> TooSmallMessage(int columns, int rows) {
  const std::string text =
      "Torvale needs a terminal of at least " + std::to_string(SCREEN_COLUMNS) + " columns and " +
      std::to_string(SCREEN_ROWS) + " rows; this one has " + std::to_string(columns) + "x" +
      std::to_string(rows) + ". Make it larger, or press Q to quit.";
  const std::size_t width = static_cast<std::size_t>(columns > 1 ? columns : 1);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > width) {  // a word longer than the terminal is cut
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ScreenAsText(const GridConsole& grid, bool utf8) {
  std::vector<std::string> rows;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string bytes;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      bytes.push_back(static_cast<char>(grid.CellAt(column, row).ch));
    }
    const std::size_t last = bytes.find_last_not_of(std::string_view(" \0\xFF", 3));
    bytes.erase(last == std::string::npos ? 0 : last + 1);
    if (utf8) {
      rows.push_back(Cp437ToUtf8(bytes));
    } else {
      std::string ascii;
      for (char b : bytes)
        ascii.push_back(Cp437ToAscii(static_cast<std::uint8_t>(b)));
      rows.push_back(ascii);
    }
  }
  while (!rows.empty() && rows.back().empty())
    rows.pop_back();
  std::string text;
  for (const std::string& r : rows)
    text += r + "\n";
  return text;
}

}  // namespace terminal

}  // namespace torvale

// Only now curses, whose macros must not reach what is above.
#include "platform/terminal_curses.h"

namespace torvale {

static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
                  COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7,
              "the colour table assumes curses' standard colour numbers");

bool TerminalConsole::LargeEnough() const { return COLS >= SCREEN_COLUMNS && LINES >= SCREEN_ROWS; }

void TerminalConsole::DrawRow(int row) {
  std::array<cchar_t, SCREEN_COLUMNS> wide{};
  std::array<chtype, SCREEN_COLUMNS + 1> narrow{};
  for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
    const Cell& cell = CellAt(column, row);
    const terminal::CellLook look = terminal::LookOf(cell, colours_);
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (look.blink) attrs |= A_BLINK;
    if (look.bold) attrs |= A_BOLD;
    if (look.reverse) attrs |= A_REVERSE;
    // Eight-colour terminals often have 64 pairs: the one combination that
    // does not fit (light grey on light grey) takes the default.
    if (look.pair != 0 && look.pair < colourPairs_ && look.pair < 256) {
      if (!pairsMade_.test(static_cast<std::size_t>(look.pair))) {
        init_pair(static_cast<short>(look.pair), static_cast<short>(look.fg),
                  static_cast<short>(look.bg));
        pairsMade_.set(static_cast<std::size_t>(look.pair));
      }
      pair = static_cast<short>(look.pair);
    }
    const std::size_t i = static_cast<std::size_t>(column - 1);
    if (utf8_) {
      const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      setcchar(&wide[i], text, attrs, pair, nullptr);
    } else {
      const NarrowGlyph glyph = Cp437ToNarrow(cell.ch);
      const chtype ch = glyph.lineDrawing
                            ? NCURSES_ACS(glyph.ch)
                            : static_cast<chtype>(static_cast<unsigned char>(glyph.ch));
      narrow[i] = ch | attrs | static_cast<chtype>(COLOR_PAIR(pair));
    }
  }
  // Drawn as a whole row without moving the cursor, so the last cell of the
  // last row never wraps or scrolls the screen.
  if (utf8_) {
    mvadd_wchnstr(row - 1, 0, wide.data(), SCREEN_COLUMNS);
  } else {
    mvaddchnstr(row - 1, 0, narrow.data(), SCREEN_COLUMNS);
  }
}

void TerminalConsole::RepaintEverything() {
  clear();  // the next refresh draws every cell anew
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    RowChanged(row);
  shownCursor_ = -1;
}

void TerminalConsole::Flush() {
  if (!LargeEnough()) WaitForLargerTerminal();
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    if (dirtyRows_.test(static_cast<std::size_t>(row))) DrawRow(row);
  }
  dirtyRows_.reset();
  move(WhereY() - 1, WhereX() - 1);
  const int cursor = cursorVisible() ? 1 : 0;
  if (cursor != shownCursor_) {
    curs_set(cursor);
    shownCursor_ = cursor;
  }
  refresh();
}

void TerminalConsole::WaitForLargerTerminal() {
  delayClock_.Forget();  // the game stands still meanwhile
  for (;;) {
    erase();
    const std::vector<std::string> lines = terminal::TooSmallMessage(COLS, LINES);
    const int top =
        LINES > static_cast<int>(lines.size()) ? (LINES - static_cast<int>(lines.size())) / 2 : 0;
    for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
      mvaddnstr(top + static_cast<int>(i), 0, lines[i].c_str(), COLS);
    }
    curs_set(0);
    shownCursor_ = 0;
    refresh();
    // Wait for the terminal to grow, or for Q; other keys are not the
    // game's while it cannot be seen.
    for (;;) {
      const Input in = NextInput();
      if (in.resize) break;
      if (in.key == 'q' || in.key == 'Q') throw GameInterrupted{0};
    }
    if (LargeEnough()) break;
  }
  RepaintEverything();
}

bool TerminalConsole::OnResize() {
  const bool tooSmall = !LargeEnough();
  if (tooSmall) WaitForLargerTerminal();
  RepaintEverything();
  return tooSmall;
}

}  // namespace torvale

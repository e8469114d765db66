// The screen grid shared by the terminal and the virtual screen.
#include "platform/grid_console.h"

#include <algorithm>
#include <stdexcept>

namespace torvale {

GridConsole::GridConsole() {
  for (auto& row : cells_)
    row.fill(Blank());
}

Cell GridConsole::Blank() const { return Cell{' ', fg_, bg_, false}; }

Cell& GridConsole::At(int column, int row) {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

const Cell& GridConsole::CellAt(int column, int row) const {
  if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) {
    throw std::out_of_range("cell (" + std::to_string(column) + ", " + std::to_string(row) +
                            ") is off the screen");
  }
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void GridConsole::ClearScreen() {
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    cells_[static_cast<std::size_t>(row - 1)].fill(Blank());
    RowChanged(row);
  }
  column_ = 1;
  row_ = 1;
}

void GridConsole::ClearToEol() {
  for (int column = column_; column <= SCREEN_COLUMNS; ++column)
    At(column, row_) = Blank();
  RowChanged(row_);
}

void GridConsole::GotoXY(int column, int row) {
  // Like the PC's own console, a position off the screen is ignored.
  if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) return;
  column_ = column;
  row_ = row;
}

// Every byte is a character: names and texts come from the record files, and
// a line feed or carriage return in a horse's name must show as the PC's
// picture of it, not move the cursor over the track. Screens go to the next
// row with WriteLine or GotoXY.
void GridConsole::Write(std::string_view text) {
  for (char c : text) {
    At(column_, row_) = Cell{static_cast<std::uint8_t>(c), fg_, bg_, blink_};
    RowChanged(row_);
    if (column_ < SCREEN_COLUMNS) {
      ++column_;
    } else if (row_ < SCREEN_ROWS) {
      column_ = 1;
      ++row_;
    }
    // The last cell of row 25 never scrolls the screen: the cursor stays.
  }
}

void GridConsole::SetTextColor(int colour) {
  colour = std::clamp(colour, 0, 31);
  fg_ = static_cast<std::uint8_t>(colour & 15);
  blink_ = colour >= 16;
}

void GridConsole::SetBackground(int colour) { bg_ = static_cast<std::uint8_t>(colour & 7); }

std::string GridConsole::ReadLine(int max) {
  std::string line;
  for (;;) {
    char c = ReadKey();
    if (c == KEY_ENTER || c == '\n') break;
    if (c == KEY_BACKSPACE || c == 127) {
      if (!line.empty()) {
        line.pop_back();
        GotoXY(column_ - 1, row_);
        Write(" ");
        GotoXY(column_ - 1, row_);
      }
      continue;
    }
    if (c == KEY_SPECIAL || static_cast<unsigned char>(c) < 32) continue;
    // A field takes at most as many characters as its brackets hold; the
    // rest are not echoed, so the brackets stay intact.
    if (static_cast<int>(line.size()) >= max) continue;
    line.push_back(c);
    Write(std::string_view(&c, 1));
  }
  return line;
}

}  // namespace torvale

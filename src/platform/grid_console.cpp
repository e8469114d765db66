// The screen grid shared by the terminal and the virtual screen.
#include "platform/grid_console.h"

#include <algorithm>
#include <stdexcept>

namespace torvale {

GridConsole::GridConsole() {
  for (auto& row : now_.cells)
    row.fill(Blank());
}

Cell GridConsole::Blank() const { return Cell{' ', now_.fg, now_.bg, false}; }

Cell& GridConsole::At(int column, int row) {
  return now_.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

const Cell& GridConsole::CellAt(int column, int row) const {
  if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) {
    throw std::out_of_range("cell (" + std::to_string(column) + ", " + std::to_string(row) +
                            ") is off the screen");
  }
  return now_.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void GridConsole::ClearScreen() {
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    now_.cells[static_cast<std::size_t>(row - 1)].fill(Blank());
    RowChanged(row);
  }
  now_.column = 1;
  now_.row = 1;
}

void GridConsole::ClearToEol() {
  for (int column = now_.column; column <= SCREEN_COLUMNS; ++column)
    At(column, now_.row) = Blank();
  RowChanged(now_.row);
}

void GridConsole::GotoXY(int column, int row) {
  // Like the PC's own console, a position off the screen is ignored.
  if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) return;
  now_.column = column;
  now_.row = row;
}

// Every byte is a character: names and texts come from the record files, and
// a line feed or carriage return in a horse's name must show as the PC's
// picture of it, not move the cursor over the track. Screens go to the next
// row with WriteLine or GotoXY.
void GridConsole::Write(std::string_view text) {
  for (char c : text) {
    At(now_.column, now_.row) = Cell{static_cast<std::uint8_t>(c), now_.fg, now_.bg, now_.blink};
    RowChanged(now_.row);
    if (now_.column < SCREEN_COLUMNS) {
      ++now_.column;
    } else if (now_.row < SCREEN_ROWS) {
      now_.column = 1;
      ++now_.row;
    }
    // The last cell of row 25 never scrolls the screen: the cursor stays.
  }
}

void GridConsole::SaveScreen() { saved_ = now_; }

void GridConsole::RestoreScreen() {
  now_ = saved_;
  SetCursorVisible(saved_.cursorVisible);  // through the backend, for its own cursor
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    RowChanged(row);
}

void GridConsole::SetTextColor(int colour) {
  colour = std::clamp(colour, 0, 31);
  now_.fg = static_cast<std::uint8_t>(colour & 15);
  now_.blink = colour >= 16;
}

void GridConsole::SetBackground(int colour) { now_.bg = static_cast<std::uint8_t>(colour & 7); }

}  // namespace torvale

// GridConsole: the 80x25 grid of cells that is the truth of the screen.
//
// Both the terminal and the virtual screen keep the same grid; the terminal
// only mirrors it (so a resized or repainted terminal is drawn again from the
// grid), and tests read it cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/console.h"

namespace torvale {

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = 7;    // 0..15
  std::uint8_t bg = 0;    // 0..7
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class GridConsole : public ConsoleBackend {
 public:
  GridConsole();

  void ClearScreen() override;
  void ClearToEol() override;
  void GotoXY(int column, int row) override;
  void Write(std::string_view text) override;
  void SetTextColor(int colour) override;
  void SetBackground(int colour) override;
  Pen CurrentPen() const override {
    return {now_.column, now_.row, textColour(), backgroundColour()};
  }
  void SetCursorVisible(bool on) override { now_.cursorVisible = on; }
  void SaveScreen() override;
  void RestoreScreen() override;

  int WhereX() const { return now_.column; }
  int WhereY() const { return now_.row; }

  const Cell& CellAt(int column, int row) const;
  bool cursorVisible() const { return now_.cursorVisible; }
  int textColour() const { return now_.fg + (now_.blink ? 16 : 0); }
  int backgroundColour() const { return now_.bg; }

 protected:
  // A row whose cells changed since the backend last looked.
  virtual void RowChanged(int /*row*/) {}

 private:
  Cell& At(int column, int row);
  Cell Blank() const;

  // The grid and the pen; SaveScreen keeps a copy.
  struct Screen {
    std::array<std::array<Cell, SCREEN_COLUMNS>, SCREEN_ROWS> cells{};
    int column = 1;
    int row = 1;
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;
    bool cursorVisible = true;
  };

  Screen now_;
  Screen saved_;
};

}  // namespace torvale

// NullConsole: no screen, no keyboard, no time. Headless races, benchmarks
// and simulations run the same game code through it at full speed.
#pragma once

#include <stdexcept>

#include "shell/console.h"

namespace torvale {

class NullConsole : public ConsoleBackend {
 public:
  void ClearScreen() override {}
  void ClearToEol() override {}
  void GotoXY(int column, int row) override {
    column_ = column;
    row_ = row;
  }
  void Write(std::string_view) override {}
  void SetTextColor(int) override {}
  void SetBackground(int) override {}
  Pen CurrentPen() const override { return {.column = column_, .row = row_}; }
  void SetCursorVisible(bool) override {}
  // Nobody is at the keyboard. A headless run that asks a question is a
  // mistake in that run; answering it (with Enter, say) could loop for ever
  // on a question that wants another answer, so it fails at once instead.
  char ReadKey() override { throw NoKeyboard("a key"); }
  bool KeyWaiting() override { return false; }
  TypedLine ReadTypedLine(int, std::string) override { throw NoKeyboard("a typed line"); }
  void Delay(int) override {}

 private:
  static std::logic_error NoKeyboard(const char* what) {
    return std::logic_error(std::string("a headless run asked for ") + what +
                            ", and the null console has no keyboard");
  }
  int column_ = 1;
  int row_ = 1;
};

}  // namespace torvale

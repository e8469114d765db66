// NullConsole: no screen, no keyboard, no time. Headless races, benchmarks
// and simulations run the same game code through it at full speed.
#pragma once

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
  int WhereX() const override { return column_; }
  int WhereY() const override { return row_; }
  // Nobody is at the keyboard: every question is answered with Enter.
  char ReadKey() override { return KEY_ENTER; }
  bool KeyWaiting() override { return false; }
  std::string ReadLine(int) override { return {}; }
  void Delay(int) override {}
  void Beep() override {}
  void Tone(int) override {}
  void ToneOff() override {}
  void SetCursorVisible(bool) override {}
  void PrintLine(std::string_view) override {}
  void PrintFormFeed() override {}

 private:
  int column_ = 1;
  int row_ = 1;
};

}  // namespace torvale

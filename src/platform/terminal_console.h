// TerminalConsole: the real terminal, through ncursesw (being written).
#pragma once

#include "platform/grid_console.h"

namespace torvale {

class TerminalConsole : public GridConsole {
 public:
  TerminalConsole();
  ~TerminalConsole() override;
  char ReadKey() override;
  bool KeyWaiting() override;
  void Delay(int ms) override;
  void Beep() override;
  void Tone(int hz) override;
  void ToneOff() override;
  void SetCursorVisible(bool on) override;
  void PrintLine(std::string_view text) override;
  void PrintFormFeed() override;
};

}  // namespace torvale

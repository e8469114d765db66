// The terminal backend (being written).
#include "platform/terminal_console.h"

namespace torvale {

TerminalConsole::TerminalConsole() = default;
TerminalConsole::~TerminalConsole() = default;
char TerminalConsole::ReadKey() { return KEY_ENTER; }
bool TerminalConsole::KeyWaiting() { return false; }
void TerminalConsole::Delay(int) {}
void TerminalConsole::Beep() {}
void TerminalConsole::Tone(int) {}
void TerminalConsole::ToneOff() {}
void TerminalConsole::SetCursorVisible(bool on) { GridConsole::SetCursorVisible(on); }
void TerminalConsole::PrintLine(std::string_view) {}
void TerminalConsole::PrintFormFeed() {}

}  // namespace torvale

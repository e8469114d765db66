// The virtual screen of the tests.
#include "platform/virtual_console.h"

namespace torvale {

VirtualConsole& VirtualConsole::Keys(std::string_view keys) {
  input_.insert(input_.end(), keys.begin(), keys.end());
  return *this;
}

VirtualConsole& VirtualConsole::Line(std::string_view text) {
  input_.insert(input_.end(), text.begin(), text.end());
  input_.push_back(KEY_ENTER);
  return *this;
}

// Goes in behind the keys already typed ahead and before the scripted ones: with "ab" typed ahead
// and "XY" scripted, adding "c" gives "abcXY" and a count of 3.
VirtualConsole& VirtualConsole::TypeAhead(std::string_view keys) {
  input_.insert(input_.begin() + static_cast<std::ptrdiff_t>(typedAhead_), keys.begin(),
                keys.end());
  typedAhead_ += keys.size();
  return *this;
}

VirtualConsole& VirtualConsole::PressAt(std::int64_t atMs, std::string_view keys) {
  auto at = presses_.begin();
  // Passing equal times too keeps keys for the same moment in the order they were added.
  while (at != presses_.end() && at->atMs <= atMs)
    ++at;
  for (char k : keys)
    at = presses_.insert(at, Press{atMs, k}) + 1;
  // A time the clock has already reached is typed ahead at once, not at the next Delay.
  PressDueKeys();
  return *this;
}

void VirtualConsole::PressDueKeys() {
  while (!presses_.empty() && presses_.front().atMs <= clockMs_) {
    // The view points into the front entry, so the key must be queued before the entry is popped.
    TypeAhead(std::string_view(&presses_.front().key, 1));
    presses_.pop_front();
  }
}

int VirtualConsole::DelayUntilKeyPressed(int ms) {
  if (KeyPressed()) return 0;
  int waited = ms;
  // At clock 1000, a wait of 500 with a press due at 1200 lasts 200; a press due at 1500 lets it
  // run in full, and Delay then queues the key.
  if (!presses_.empty() && presses_.front().atMs < clockMs_ + ms)
    waited = static_cast<int>(presses_.front().atMs - clockMs_);
  Delay(waited);
  return waited;
}

void VirtualConsole::DropTypedAhead() {
  // Scripted keys and presses still to come are kept.
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(typedAhead_));
  typedAhead_ = 0;
}

char VirtualConsole::ReadKey() {
  // Runs before the empty check, so the hook can still queue the key about to be read.
  if (onKeyRead) onKeyRead();
  if (input_.empty()) {
    throw ScriptExhausted("the game waits for a key, but the test script has none left (after " +
                          std::to_string(keysRead_) + " keys); screen:\n" + ScreenText());
  }
  char c = input_.front();
  input_.pop_front();
  if (typedAhead_ > 0) --typedAhead_;
  ++keysRead_;
  return c;
}

void VirtualConsole::Delay(int ms) {
  delays_.push_back(ms);
  if (onDelay) onDelay(ms);
  // A zero or negative delay is logged but never turns the clock back.
  if (ms > 0) clockMs_ += ms;
  PressDueKeys();
}

std::string VirtualConsole::TextAt(int column, int row, int length) const {
  std::string s;
  // Stops at the right edge, so the text can be shorter than asked.
  for (int i = 0; i < length && column + i <= SCREEN_COLUMNS; ++i) {
    s.push_back(static_cast<char>(CellAt(column + i, row).ch));
  }
  return s;
}

std::string VirtualConsole::RowText(int row) const { return TextAt(1, row, SCREEN_COLUMNS); }

std::string VirtualConsole::ScreenText() const {
  std::string s;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    s += RowText(row);
    s.push_back('\n');
  }
  return s;
}

int VirtualConsole::ColourAt(int column, int row) const {
  const Cell& cell = CellAt(column, row);
  // Colour 12 blinking reads as 28.
  return cell.fg + (cell.blink ? 16 : 0);
}

}  // namespace torvale

// VirtualConsole: the screen, keyboard, clock, speaker and printer of tests.
//
// Keys and typed lines are queued beforehand; a read that finds the queue
// empty throws ScriptExhausted, so a test fails with a message instead of
// hanging. Delays add to a virtual clock instead of sleeping, and every tone
// and printed line is logged with the clock time it happened at. It is the
// console, the sound and the printer at once, for the tones are heard on
// the console's clock: a test installs it as each of them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid_console.h"
#include "shell/printer.h"
#include "shell/sound.h"

namespace torvale {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ToneEvent {
  std::int64_t atMs;
  int hz;  // 0 = tone off
};

class VirtualConsole : public GridConsole, public SoundBackend, public PrinterBackend {
 public:
  // Queue single keys ("1Y X": four key presses) or a typed line (its
  // characters and Enter).
  VirtualConsole& Keys(std::string_view keys);
  VirtualConsole& Line(std::string_view text);
  // Keys pressed before the game asks (during a race, say), queued ahead of
  // every scripted key; DropTypedAhead forgets those that are still unread.
  VirtualConsole& TypeAhead(std::string_view keys);
  // Keys pressed when the virtual clock reaches atMs: typed ahead from then
  // on, and a wait for a key press (DelayUntilKeyPressed) ends there.
  VirtualConsole& PressAt(std::int64_t atMs, std::string_view keys);
  std::size_t keysLeft() const { return input_.size(); }

  // Called at every Delay, before the clock moves: a test can look at the
  // screen as it stands during a wait.
  std::function<void(int ms)> onDelay;
  // Called whenever the game asks for a key, before the key is taken: a test
  // can check where the cursor waits and what the screen shows then.
  std::function<void()> onKeyRead;

  char ReadKey() override;
  bool KeyWaiting() override { return !input_.empty(); }
  void DropTypedAhead() override;
  // Only keys typed ahead (or pressed by PressAt) count as pressed: the
  // scripted keys wait for the screens that ask for them.
  bool KeyPressed() override { return typedAhead_ > 0; }
  int DelayUntilKeyPressed(int ms) override;
  void Delay(int ms) override;

  void Beep() override { ++beeps_; }
  void Tone(int hz) override { tones_.push_back({clockMs_, hz}); }
  void ToneOff() override { tones_.push_back({clockMs_, 0}); }
  void Rest() override { speakerRests_.push_back(clockMs_); }
  bool DeviceFound() override { return soundDevice; }
  // A machine without a sound device, for the screens that say so.
  bool soundDevice = true;

  void PrintLine(std::string_view text) override { printed_.emplace_back(text); }
  void FormFeed() override { printed_.emplace_back("\f"); }

  // The text of `length` cells from (column, row), as CP437 bytes.
  std::string TextAt(int column, int row, int length) const;
  std::string RowText(int row) const;       // the whole row, 80 characters
  std::string ScreenText() const;           // 25 rows joined by '\n'
  int ColourAt(int column, int row) const;  // foreground, 16..31 when blinking

  std::int64_t clockMs() const { return clockMs_; }
  int beeps() const { return beeps_; }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  // When the speaker was put to rest, on the virtual clock.
  const std::vector<std::int64_t>& speakerRests() const { return speakerRests_; }
  const std::vector<std::string>& printed() const { return printed_; }
  const std::vector<int>& delays() const { return delays_; }
  int keysRead() const { return keysRead_; }

 private:
  std::deque<char> input_;
  std::size_t typedAhead_ = 0;  // how many keys at the front of input_ were typed ahead
  struct Press {
    std::int64_t atMs;
    char key;
  };
  std::deque<Press> presses_;  // still to come, in the order of their times
  void PressDueKeys();
  std::int64_t clockMs_ = 0;
  int beeps_ = 0;
  int keysRead_ = 0;
  std::vector<ToneEvent> tones_;
  std::vector<std::int64_t> speakerRests_;
  std::vector<std::string> printed_;
  std::vector<int> delays_;
};

}  // namespace torvale

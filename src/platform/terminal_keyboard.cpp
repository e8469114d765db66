// The terminal's keyboard and the game's waits: keys read in chunks and
// decoded, a burst the buffer has no room for dropped, and delays that a
// signal or a resize breaks into.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/speaker.h"
#include "platform/terminal_console.h"
#include "platform/terminal_signals.h"
#include "shell/fatal.h"

// Only now curses, whose macros must not reach what is above.
#include "platform/terminal_curses.h"

namespace torvale {

using signals::DrainWakePipe;
using signals::wakePipe;

void TerminalConsole::CheckSignals() const { EndOnStopSignal(); }

bool TerminalConsole::TakeResize() {
  wint_t typed = 0;
  return wget_wch(stdscr, &typed) == KEY_CODE_YES && typed == KEY_RESIZE;
}

// Waits until the keyboard has something or a signal came; true when the
// keyboard said it had something.
bool TerminalConsole::AwaitInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  const int n = ::poll(fds, wakePipe[0] >= 0 ? 2 : 1, timeoutMs);
  if (n < 0 && errno == EINTR) return false;  // a signal; the caller looks at it
  if (n < 0) FailFile("the keyboard (standard input)", "wait for", errno);
  if (fds[1].revents != 0) DrainWakePipe();
  if ((fds[0].revents & POLLNVAL) != 0) throw GameInterrupted{0};  // no keyboard at all
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

namespace {
// Large enough that a paste is taken in a few reads, not one a byte.
constexpr std::size_t KEYBOARD_CHUNK = 64 * 1024;
// The moment of quiet that ends a burst being dropped: far shorter than a
// typist's pause, far longer than the gaps inside a paste.
constexpr int BURST_QUIET_MS = 20;

// One read of the keyboard: the bytes read, or 0 at its end (a hung-up
// terminal reads as ready and holds no byte), or -1 when it had nothing
// after all.
ssize_t ReadKeyboardChunk(char* buffer) {
  const ssize_t n = ::read(STDIN_FILENO, buffer, KEYBOARD_CHUNK);
  if (n >= 0) return n;
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return -1;
  if (errno == EIO) return 0;
  FailFile("the keyboard (standard input)", "read", errno);
}

bool KeyboardReady(int timeoutMs) {
  pollfd in = {STDIN_FILENO, POLLIN, 0};
  return ::poll(&in, 1, timeoutMs) > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}
}  // namespace

// One read of the keyboard into the decoder; false when reading stops
// there (the keyboard's end, a burst dropped).
bool TerminalConsole::TakeChunk() {
  if (chunk_.empty()) chunk_.resize(KEYBOARD_CHUNK);
  const ssize_t n = ReadKeyboardChunk(chunk_.data());
  if (n < 0) return true;
  if (n == 0) {
    keyboardEnded_ = true;
    return false;
  }
  if (!keyboard_.Take(std::string_view(chunk_.data(), static_cast<std::size_t>(n)))) {
    DropRestOfBurst();
    return false;
  }
  return true;
}

// Everything the keyboard holds now, without waiting for more.
void TerminalConsole::ReadKeyboard() {
  while (!keyboardEnded_ && KeyboardReady(0) && TakeChunk()) {
  }
  if (keyboard_.Unsettled()) SettleEscape();
}

// The keys of a burst the buffer had no room for are dropped as they come,
// unread, until the keyboard has been quiet a moment: a paste of a
// megabyte costs a few reads, and the screen sees the keys it can use.
void TerminalConsole::DropRestOfBurst() {
  while (!keyboardEnded_) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    const int n = ::poll(fds, wakePipe[0] >= 0 ? 2 : 1, BURST_QUIET_MS);
    if (n < 0 && errno == EINTR) {
      CheckSignals();
      continue;
    }
    if (n <= 0) break;
    if (fds[1].revents != 0) {
      DrainWakePipe();
      CheckSignals();
    }
    if ((fds[0].revents & POLLNVAL) != 0) throw GameInterrupted{0};
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    if (chunk_.empty()) chunk_.resize(KEYBOARD_CHUNK);
    if (ReadKeyboardChunk(chunk_.data()) == 0) keyboardEnded_ = true;
  }
}

// An Escape, or a part of a key's string, with nothing after it yet: the
// rest is given the escape delay to come, as curses gives it.
void TerminalConsole::SettleEscape() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(terminal::ESCAPE_DELAY_MS);
  while (keyboard_.Unsettled() && !keyboardEnded_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0 || !KeyboardReady(static_cast<int>(left)) || !TakeChunk()) break;
  }
  keyboard_.Settle();
}

bool TerminalConsole::KeysReady() {
  if (!keyboard_.HasKey()) ReadKeyboard();
  return keyboard_.HasKey();
}

TerminalConsole::Input TerminalConsole::NextInput() {
  for (;;) {
    CheckSignals();
    if (TakeResize()) return Input{true, 0};
    if (KeysReady()) return Input{false, keyboard_.PopKey()};
    // The keys read before the keyboard's end are still the game's.
    if (keyboardEnded_) throw GameInterrupted{0};
    // However a screen left its speaker, a wait for a key costs no CPU.
    if (speakerToRest_ != nullptr && speakerToRest_->Playing()) speakerToRest_->Rest();
    delayClock_.Forget();
    // What came may be no key at all (a byte that is no character in the
    // terminal's encoding is dropped): the wait goes on.
    AwaitInput(-1);
  }
}

char TerminalConsole::ReadKey() {
  for (;;) {
    Flush();
    const Input in = NextInput();
    if (!in.resize) return in.key;
    OnResize();
  }
}

bool TerminalConsole::KeyWaiting() {
  Flush();
  CheckSignals();
  while (TakeResize()) {
    OnResize();
    Flush();
  }
  return KeysReady();
}

// A signal other than ours broke a delay: most likely the terminal was
// resized. A key typed meanwhile waits in the keyboard for the game's next
// read.
bool TerminalConsole::NoticeInputDuringDelay() {
  if (!TakeResize()) return false;
  const bool waited = OnResize();
  Flush();
  return waited;
}

void TerminalConsole::Delay(int ms) {
  Flush();
  CheckSignals();
  using Clock = std::chrono::steady_clock;
  Clock::time_point end = delayClock_.Deadline(ms, Clock::now());
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    // A sleep that a signal ends at once: the wake pipe is written by the
    // stop handler, so a signal that came just before the wait still counts.
    pollfd wake = {wakePipe[0], POLLIN, 0};
    const int n = ::poll(&wake, wakePipe[0] >= 0 ? 1 : 0, static_cast<int>(left));
    if (n > 0) DrainWakePipe();
    CheckSignals();
    if (n < 0 && errno == EINTR) {
      // While the size message hides the screen the race stands still: the
      // rest of this delay is still to run once it can be seen again.
      const Clock::time_point before = Clock::now();
      if (NoticeInputDuringDelay()) end += Clock::now() - before;
    }
  }
  delayClock_.Reached(end);
  CheckSignals();
}

// A delay that a key ends: the keyboard is watched with the wake pipe, and
// the key is kept for the game's next read. Time behind the size message
// does not count, as in a plain delay. Run to its end, it is timed on the
// logical clock as a plain delay is (a tone held through it, as the flag's
// is, keeps its length); a key ends it when the player pressed it.
int TerminalConsole::DelayUntilKeyPressed(int ms) {
  if (KeyWaiting()) return 0;
  using Clock = std::chrono::steady_clock;
  Clock::time_point end = delayClock_.Deadline(ms, Clock::now());
  const auto left = [&] {
    return std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  };
  for (;;) {
    // Read once: a second reading may have run out, and a poll for a
    // negative time never ends.
    const auto rest = left();
    if (rest <= 0) break;
    // A keyboard that has ended brings no key: the rest is a plain wait.
    if (keyboardEnded_) {
      delayClock_.Reached(end - std::chrono::milliseconds(rest));
      Delay(static_cast<int>(rest));
      break;
    }
    AwaitInput(static_cast<int>(rest));
    CheckSignals();
    const Clock::time_point before = Clock::now();
    if (NoticeInputDuringDelay()) end += Clock::now() - before;
    if (KeysReady()) break;
  }
  if (left() > 0) {
    delayClock_.Forget();
  } else {
    delayClock_.Reached(end);
  }
  CheckSignals();
  return ms - static_cast<int>(std::clamp<long long>(left(), 0, ms));
}

}  // namespace torvale

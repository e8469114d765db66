// TerminalConsole: the real terminal, through ncursesw.
//
// The grid (GridConsole) is the truth; the terminal mirrors it. Rows that
// changed are sent to the terminal, with the cursor, just before the game
// waits for anything (a key, a key test, a delay), so a screen drawn in many
// small writes reaches the terminal in one go. A resized terminal is drawn
// again from the grid; one smaller than 80x25 gets a message instead of a
// garbled game until it is large enough again.
//
// The terminal is given back on every way out: the destructor runs on a
// normal end and while a FatalError unwinds; Ctrl-C, SIGTERM, SIGHUP and
// every other signal that would end the program only raise a flag that the
// next key read or delay turns into GameInterrupted (so the destructor runs
// too); a crash puts the saved terminal modes back from the signal handler
// before the program dies. Keys are read raw, so Ctrl-S is a key and never
// stops the output; Ctrl-C stays the interrupt. They are read from
// standard input in large chunks and decoded here (KeyDecoder), not a byte
// at a time by curses, so a paste costs a few reads.
//
// This header keeps curses out of the game: ncurses is included only by the
// .cpp, so no curses macro (KEY_ENTER, erase, clear...) reaches game code.
#pragma once

#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid_console.h"

struct screen;  // curses' SCREEN

namespace torvale {

class Speaker;  // platform/speaker.h

// The parts of the terminal backend that need no terminal, kept apart so
// that they can be tested on their own.
namespace terminal {

// A cell's look in curses terms. Colours are curses colour numbers (the
// eight base colours 0..7, and 8..15 bright where the terminal has them).
struct CellLook {
  int fg;
  int bg;
  bool bold;  // a bright colour on a terminal of eight colours or none
  bool blink;
  int pair;              // the colour pair for fg on bg: 1 + fg * 8 + bg (at most 128);
                         // 0, no pair, on a terminal without colours
  bool reverse = false;  // a background on a terminal without colours
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
// The curses colour of a PC colour 0..7 (the PC's order is black, blue,
// green, cyan, red, magenta, brown, light grey; curses' is black, red,
// green, yellow, blue, magenta, cyan, white).
int CursesColour(int pcColour);
// terminalColours is the number the terminal has, 0 for one without colours:
// there a bright colour is bold and any background reverses the cell.
CellLook LookOf(const Cell& cell, int terminalColours);

// The game's key for a typed character: Enter and Backspace in their
// game forms, ASCII as it is, other characters as their CP437 byte; nothing
// for a character the game has no byte for.
std::optional<char> GameKeyOfCharacter(char32_t typed);
// The game's key for a curses key code: the Enter and Backspace keys, and
// KEY_SPECIAL for every other key without a character.
enum class KeyCode { Enter, Backspace, Other };
char GameKeyOfKeyCode(KeyCode code);
// After an Escape: takes the rest of a function key's escape sequence that
// the terminal's key strings do not list (the bytes that arrived with it,
// from `next`) and
// gives KEY_SPECIAL; a lone Escape stays the Escape key.
char DecodeEscape(const std::function<std::optional<char32_t>()>& next);

// A string the terminal sends for a key of its own (its terminfo entry
// names them), and which key that is.
struct KeyString {
  std::string bytes;
  KeyCode code;
};

// The keys the keyboard holds before the game reads them, as a PC's
// keyboard buffer held them; of a burst that brings more (a paste), the
// rest is dropped at once, since no screen takes more than a few keys
// before it draws anew.
inline constexpr std::size_t KEYBOARD_KEYS = 15;
// How long a lone Escape waits for the rest of a key's string.
inline constexpr int ESCAPE_DELAY_MS = 25;

// The keyboard's bytes turned into the game's keys, as curses' keypad mode
// would: a key string of the terminal's, else a character in the locale's
// encoding (a byte that is none is dropped), an escape sequence the
// terminal does not list swallowed whole (DecodeEscape).
class KeyDecoder {
 public:
  explicit KeyDecoder(std::vector<KeyString> keyStrings = {});
  void SetKeyStrings(std::vector<KeyString> keyStrings);

  // Bytes as they came from the keyboard. False when they held more keys
  // than the buffer has room for: the bytes from the first key that did
  // not fit on are dropped.
  bool Take(std::string_view bytes);
  // Bytes held back as the start of a key's string that may still be
  // arriving (an Escape, a part of a character).
  bool Unsettled() const { return !pending_.empty(); }
  // Nothing more of them came in time: they are taken as they are.
  void Settle();

  bool HasKey() const { return !keys_.empty(); }
  char PopKey();

 private:
  bool Decode(bool settle);
  std::vector<KeyString> keyStrings_;
  std::string pending_;
  std::deque<char> keys_;
};

// Why the game cannot have its screen on these descriptors: one of them is
// not a terminal (a file, a pipe, /dev/null); empty when both are.
std::string NotATerminalReason(int inputFd, int outputFd);
// A FatalError with that reason for standard input and output, which must
// both be the terminal. Checked before the game does anything else, so that
// `torvale > file` says so at once instead of seeming to hang.
void RequireTerminal();

// Takes the player's locale from the environment for the characters the
// terminal shows and types, but keeps the C library's numbers with a point:
// the game's money, odds and times are its own, not the country's. True
// when the characters are UTF-8.
bool UseThePlayersLocale();

// The message for a terminal smaller than the game's screen, cut into lines
// no wider than the terminal.
std::vector<std::string> TooSmallMessage(int columns, int rows);

// The grid as plain text: rows with their trailing blanks dropped, blank
// rows at the bottom left out; UTF-8 or, when `utf8` is false, ASCII.
std::string ScreenAsText(const GridConsole& grid, bool utf8);

// A delay that follows the one before within this long is timed from that
// one's end, not from when the game got round to it: the drawing between
// them, or a late wake from the one before, costs the game no time. After
// a longer pause (a long piece of work), the game does not rush to catch
// up.
inline constexpr int DELAY_CHAIN_MS = 250;

// The time the game means it to be: the end of the delay it has just come
// from, where it went straight on from it, else the clock's. The game's
// delays end at deadlines on it, so they never drift, and the speaker's
// tone changes are stamped with it, so a late wake does not stretch a note.
class DelayClock {
 public:
  using Clock = std::chrono::steady_clock;
  Clock::time_point MeantNow(Clock::time_point now) const {
    return last_ && now - *last_ <= std::chrono::milliseconds(DELAY_CHAIN_MS) ? *last_ : now;
  }
  // Where a delay of `ms` asked for at `now` ends.
  Clock::time_point Deadline(int ms, Clock::time_point now) const {
    return MeantNow(now) + std::chrono::milliseconds(ms > 0 ? ms : 0);
  }
  // A delay ran to its deadline.
  void Reached(Clock::time_point deadline) { last_ = deadline; }
  // The game waited for its player (a key ended the wait, or a larger
  // terminal did): what comes next is timed from when it goes on.
  void Forget() { last_.reset(); }

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace terminal

class TerminalConsole : public GridConsole {
 public:
  // Takes the terminal over; a FatalError when it cannot be used.
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  char ReadKey() override;
  bool KeyWaiting() override;
  void Delay(int ms) override;
  int DelayUntilKeyPressed(int ms) override;
  // The game's time on the logical clock of its delays (DelayClock).
  std::chrono::steady_clock::time_point MeantNow() const {
    return delayClock_.MeantNow(std::chrono::steady_clock::now());
  }

  // The terminal's bell.
  void Bell();
  // The speaker that a wait for a key puts to rest, however a screen left
  // it, so that a game waiting for its player costs no CPU; none when
  // nullptr. The terminal's sound (TerminalSound) hands it its speaker.
  void RestWhileWaiting(Speaker* speaker) { speakerToRest_ = speaker; }

  // After a day that ended normally: gives the terminal back and writes the
  // last screen (the standings with "GAME OVER") into it as plain text, so
  // that it stays to be read when the terminal leaves its full-screen mode.
  void EndLeavingLastScreen();

  // A stop signal that came while none of the game's reads or waits could
  // see it (one held back while the last race was being recorded) ends the
  // run as an interruption: GameInterrupted with 128 + its number.
  void CheckSignals() const;

 protected:
  void RowChanged(int row) override { dirtyRows_.set(static_cast<std::size_t>(row)); }

 private:
  // One thing from the keyboard: a key in the game's form, or the news
  // that the terminal changed its size.
  struct Input {
    bool resize;
    char key;
  };

  void Flush();
  void DrawRow(int row);
  void RepaintEverything();
  bool LargeEnough() const;
  void WaitForLargerTerminal();
  // True when the game had to wait for a larger terminal.
  bool OnResize();

  // Curses reads no key itself (its input is a pipe nothing is written
  // to); it only still tells of a resize.
  bool TakeResize();
  // Reads what the keyboard holds, in large chunks; true when a key is
  // ready for the game.
  bool KeysReady();
  void ReadKeyboard();
  bool TakeChunk();
  void DropRestOfBurst();
  void SettleEscape();
  Input NextInput();
  bool AwaitInput(int timeoutMs);
  bool NoticeInputDuringDelay();  // true after a wait for a larger terminal
  void CloseCursesInput();

  void Restore();

  ::screen* screen_ = nullptr;
  Speaker* speakerToRest_ = nullptr;
  terminal::DelayClock delayClock_;
  std::bitset<SCREEN_ROWS + 1> dirtyRows_;
  std::bitset<256> pairsMade_;
  terminal::KeyDecoder keyboard_;
  std::vector<char> chunk_;  // one read of the keyboard
  bool keyboardEnded_ = false;
  std::FILE* cursesInput_ = nullptr;
  int cursesInputWriter_ = -1;
  bool utf8_ = false;
  int colours_ = 0;
  int colourPairs_ = 0;
  int shownCursor_ = -1;  // what curs_set was last told; -1 not yet
  bool restored_ = false;
};

}  // namespace torvale

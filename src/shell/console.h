// The console: one 80x25 text screen, the keyboard and the clock, as every
// screen of the game sees them.
//
// Game code calls the free functions below and never talks to a terminal, a
// clock or a file descriptor itself. Behind them sits one backend: the real
// terminal, the virtual screen of the tests, or the null console of headless
// runs (see platform/).
//
// Text is code page 437 bytes; only the terminal backend turns it into
// Unicode. Columns 1..80 and rows 1..25, (1, 1) at the top left. Colours are
// the PC palette (shell/colours.h names them): foreground 0..15, 16..31 the
// same colours blinking, background 0..7.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/scoped_backend.h"

namespace torvale {

struct Settings;
struct ScreenScratch;

inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int SCREEN_ROWS = 25;

// Keys that have no character of their own (arrows, function keys) arrive as
// this one value, so that no escape bytes ever reach a screen.
inline constexpr char KEY_SPECIAL = '\0';
inline constexpr char KEY_ENTER = '\r';
inline constexpr char KEY_BACKSPACE = '\b';
inline constexpr char KEY_ESCAPE = '\x1b';

// How a typed field was left: Enter, Escape (out of the dialog), or
// Backspace with nothing left to erase (back to the field before).
enum class FieldEnd { ENTER, ESCAPE, BACK };
struct TypedLine {
  std::string text;
  FieldEnd end = FieldEnd::ENTER;
};

// Where writing goes on and in which colours.
struct Pen {
  int column = 1;
  int row = 1;
  int colour = 14;
  int background = 0;
};

// A screen of cells written as text at a cursor, a keyboard and a clock:
// all that a backend is. Sound and printing have backends of their own
// (shell/sound.h, shell/printer.h).
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // The screen.
  virtual void ClearScreen() = 0;
  virtual void ClearToEol() = 0;
  virtual void GotoXY(int column, int row) = 0;
  virtual void Write(std::string_view text) = 0;
  virtual void SetTextColor(int colour) = 0;
  virtual void SetBackground(int colour) = 0;
  virtual Pen CurrentPen() const = 0;
  virtual void SetCursorVisible(bool on) = 0;
  // Keeps the whole screen (cells, cursor, colours) for RestoreScreen to
  // put back as it was, so that a page shown over a screen can go again
  // without that screen being drawn anew. One screen is kept at a time.
  virtual void SaveScreen() {}
  virtual void RestoreScreen() {}

  // The keyboard.
  virtual char ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  // A key pressed while no screen asked for one (during a race, say) is
  // waiting to be read. At a real keyboard that is any key not yet read.
  virtual bool KeyPressed() { return KeyWaiting(); }
  // Forgets the keys that were pressed and not read yet.
  virtual void DropTypedAhead() {
    while (KeyWaiting())
      ReadKey();
  }
  // A typed field: keys read one by one (ReadKey) and echoed where typed,
  // Backspace erasing, up to Enter, Escape, or Backspace on an empty line;
  // `text` is already typed and echoed before the cursor and can be
  // erased. At most `max` characters are taken and the rest are not
  // echoed, so a field's brackets stay intact. Every screen backend edits
  // a line alike, and a backend laid over another (a recording) sees each
  // key of it.
  virtual TypedLine ReadTypedLine(int max, std::string text);

  // The clock.
  virtual void Delay(int ms) = 0;
  // Waits `ms`, or only until such a key is pressed (at once when one is
  // waiting already); gives the milliseconds waited. The key is left for
  // ReadKey.
  virtual int DelayUntilKeyPressed(int ms) {
    if (KeyPressed()) return 0;
    Delay(ms);
    return ms;
  }
};

// Installs a backend for the life of the object and puts the previous one
// (or none) back when it ends (shell/scoped_backend.h). The program
// installs one before the game starts; a console call with none installed
// is a logic_error.
using ScopedConsole = ScopedBackend<ConsoleBackend>;

// The backend in use.
ConsoleBackend& Console();

// The console operations. Each sets what it says whatever the monitor.
void ClearScreen();
void ClearToEol();
void GotoXY(int column, int row);
void Write(std::string_view text);
void WriteLine(std::string_view text);
void WriteAt(int column, int row, std::string_view text);
void SetTextColor(int colour);
void SetBackground(int colour);
char ReadKey();
bool KeyWaiting();
void DropTypedAhead();
// The typed line of ReadTypedLine that goes on past Escape and Back.
std::string ReadLine(int max);
TypedLine ReadTypedLine(int max, std::string text = {});
void Delay(int ms);
bool KeyPressed();
int DelayUntilKeyPressed(int ms);
void SaveScreen();
void RestoreScreen();
void SetCursorVisible(bool on);

// "In colour n": set only on a colour monitor, so that a monochrome screen
// keeps the last colours that were set always.
void InColour(const Settings& settings, int colour);
void InBackground(const Settings& settings, int colour);

// The colour a horse number is written in on a colour monitor.
int HorseColour(int h);
// Write horse number h in its colour (colour monitor only).
void WriteHorseNumber(const Settings& settings, int h);

// Keeps the cursor and the colours across a write made in passing, such as
// a mark drawn while a screen waits, so that the screen goes on writing
// where and how it was.
class KeepPen {
 public:
  KeepPen();
  ~KeepPen();
  KeepPen(const KeepPen&) = delete;
  KeepPen& operator=(const KeepPen&) = delete;

 private:
  Pen pen_;
};

void ClearRows1to8();
void ClearRows13to25();
// Clear columns from..to of a row (the cursor ends where it started from).
void ClearColumns(int row, int fromColumn, int toColumn);
// A single-line frame in the code page 437 box characters (218, 196, 191,
// 179, 192, 217) with its corners at these columns and rows, in the current
// colours; the inside is left as it is.
void DrawFrame(int left, int top, int right, int bottom);

char UpperCase(char c);

// The key bar on row 25: the bar text (80 columns of its own; a shorter one
// is filled out with blanks) in 15 on 1 on a
// colour monitor, one key read with the cursor at cursorColumn, colours back to
// 14 on 0 (set always); the key, upper-cased, is left in screen.key and returned.
char ReadKeyBar(const Settings& settings, ScreenScratch& screen, std::string_view barText,
                int cursorColumn);

// Between the notes of the bugle: S switches sound off for the rest of the
// run; any other key stays in screen.key for the caller.
void PollSoundKey(Settings& settings, ScreenScratch& screen);

// A typed field: the number its text begins with (an optional minus sign and
// digits; anything after them is ignored; any other start reads as 0).
// An empty text leaves `previous`.
int FieldNumber(std::string_view text, int previous);
// Read a field of `width` characters at (column, row), echoed where typed.
std::string ReadField(int column, int row, int width);
// The same field with its way out: Escape, or Backspace on an empty field.
// `text` is what the field holds already (shown in it, and erasable).
TypedLine ReadFieldOrLeave(int column, int row, int width, std::string_view text = {});
// The line every dialog with typed fields shows at the left of row 25,
// where no dialog writes: what Escape and Backspace do there.
inline constexpr int FIELD_KEYS_COLUMN = 2;
inline constexpr std::string_view FIELD_KEYS = "<Esc> Leave  <Backspace> Back";
void ShowFieldKeys(const Settings& settings);

// Before anything is printed: "Prepare Printer and Hit RETURN" at column 3
// of row 6, a line ended by Enter, then "Printing" at column 3 of row 10.
// Escape there prints nothing, Backspace goes back to the copies.
FieldEnd WaitForPrinter();
// A printing dialog: the copies asked (askCopies gives 0 when cancelled),
// then the printer; the copies to print, 0 when none.
int CopiesToPrint(const std::function<int()>& askCopies);
// After the pages went out: "Printed to" and the full path of the printer
// file at column 3 of row 12, for two seconds.
void ShowWherePrinted();

}  // namespace torvale

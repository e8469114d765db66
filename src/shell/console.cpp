// The console operations and the conventions every screen shares.
#include "shell/console.h"

#include <utility>

#include "shell/colours.h"
#include "shell/cp437_text.h"
#include "shell/data_folder.h"
#include "shell/game_state.h"
#include "shell/sound.h"
#include "shell/text.h"

namespace torvale {

// Carries the game's screen, keyboard and clock calls to whichever backend is installed, and adds
// the conventions the screens share. The plain operations forward one call through Console(), so
// the cursor, the colours and the waiting keys live in the backend and carry over from one call to
// the next. Typed fields come down to ConsoleBackend::ReadTypedLine, which reports how the field
// was left; ReadLine goes on until that is Enter, while the printing dialog branches on it.
ConsoleBackend& Console() { return ScopedConsole::Installed("console backend"); }

TypedLine ConsoleBackend::ReadTypedLine(int max, std::string text) {
  TypedLine line{std::move(text)};
  for (;;) {
    char c = ReadKey();
    if (c == KEY_ENTER || c == '\n') return line;
    if (c == KEY_ESCAPE) {
      line.end = FieldEnd::ESCAPE;
      return line;
    }
    // Many terminals send 127 (DEL) for the Backspace key, so both codes erase.
    if (c == KEY_BACKSPACE || c == 127) {
      if (line.text.empty()) {
        line.end = FieldEnd::BACK;
        return line;
      }
      line.text.pop_back();
      // Writing the blank moves the cursor on again, hence a step back before it and another after
      // it.
      const auto back = [this] {
        const Pen pen = CurrentPen();
        GotoXY(pen.column - 1, pen.row);
      };
      back();
      Write(" ");
      back();
      continue;
    }
    // Without the cast, CP437 bytes from 0x80 up would be negative where char is signed and be
    // dropped as control codes.
    if (c == KEY_SPECIAL || static_cast<unsigned char>(c) < 32) continue;
    // Checked after the ending keys, so a full field can still be left or erased. With max 0 no
    // character is ever taken, which WaitForPrinter relies on.
    if (static_cast<int>(line.text.size()) >= max) continue;
    line.text.push_back(c);
    Write(std::string_view(&c, 1));
  }
}

void ClearScreen() { Console().ClearScreen(); }
void ClearToEol() { Console().ClearToEol(); }
void GotoXY(int column, int row) { Console().GotoXY(column, row); }
void Write(std::string_view text) { Console().Write(text); }
void WriteLine(std::string_view text) {
  Console().Write(text);
  // The row is read after the write, in case the text itself moved the pen to another row. From
  // row 24 the pen goes to row 25; from row 25 it only returns to column 1.
  const int row = Console().CurrentPen().row;
  Console().GotoXY(1, row < SCREEN_ROWS ? row + 1 : SCREEN_ROWS);
}
void WriteAt(int column, int row, std::string_view text) {
  GotoXY(column, row);
  Write(text);
}
void SetTextColor(int colour) { Console().SetTextColor(colour); }
void SetBackground(int colour) { Console().SetBackground(colour); }
char ReadKey() { return Console().ReadKey(); }
bool KeyWaiting() { return Console().KeyWaiting(); }
void DropTypedAhead() { Console().DropTypedAhead(); }
std::string ReadLine(int max) {
  // A line with no way out: Escape and Back only go on typing.
  TypedLine line;
  do {
    // The text typed so far goes back in, because it is still on the screen and must stay
    // erasable.
    line = Console().ReadTypedLine(max, std::move(line.text));
  } while (line.end != FieldEnd::ENTER);
  return line.text;
}
TypedLine ReadTypedLine(int max, std::string text) {
  return Console().ReadTypedLine(max, std::move(text));
}
void Delay(int ms) { Console().Delay(ms); }
bool KeyPressed() { return Console().KeyPressed(); }
int DelayUntilKeyPressed(int ms) { return Console().DelayUntilKeyPressed(ms); }
void SaveScreen() { Console().SaveScreen(); }
void RestoreScreen() { Console().RestoreScreen(); }
void SetCursorVisible(bool on) { Console().SetCursorVisible(on); }

void InColour(const Settings& settings, int colour) {
  // Any value but 'Y' counts as monochrome and leaves the current colour alone.
  if (settings.colorMonitor == 'Y') SetTextColor(colour);
}

void InBackground(const Settings& settings, int colour) {
  if (settings.colorMonitor == 'Y') SetBackground(colour);
}

int HorseColour(int h) { return colour::HORSE[h]; }

void WriteHorseNumber(const Settings& settings, int h) {
  InColour(settings, HorseColour(h));
  Write(Num(h));
}

void ClearColumns(int row, int fromColumn, int toColumn) {
  GotoXY(fromColumn, row);
  if (toColumn >= SCREEN_COLUMNS) {
    ClearToEol();
  } else if (toColumn >= fromColumn) {
    // Both ends are included: columns 10 to 14 take 5 blanks. A toColumn left of fromColumn clears
    // nothing and only places the cursor.
    Write(std::string(static_cast<std::size_t>(toColumn - fromColumn + 1), ' '));
  }
  GotoXY(fromColumn, row);
}

void DrawFrame(int left, int top, int right, int bottom) {
  constexpr char TOP_LEFT = '\xDA', HORIZONTAL = '\xC4', TOP_RIGHT = '\xBF';
  constexpr char VERTICAL = '\xB3', BOTTOM_LEFT = '\xC0', BOTTOM_RIGHT = '\xD9';
  // The edge without its corners: a frame from column 1 to 80 has 78 dashes between them. right
  // must be greater than left, or the length goes below zero before the cast.
  const std::string line(static_cast<std::size_t>(right - left - 1), HORIZONTAL);
  WriteAt(left, top, TOP_LEFT + line + TOP_RIGHT);
  for (int row = top + 1; row < bottom; ++row) {
    WriteAt(left, row, std::string(1, VERTICAL));
    WriteAt(right, row, std::string(1, VERTICAL));
  }
  WriteAt(left, bottom, BOTTOM_LEFT + line + BOTTOM_RIGHT);
}

KeepPen::KeepPen() : pen_(Console().CurrentPen()) {}

// Sets the colours directly and not through InColour, since it puts back what was there whatever
// the monitor. The cursor goes last, so that writing resumes at the saved place.
KeepPen::~KeepPen() {
  SetTextColor(pen_.colour);
  SetBackground(pen_.background);
  GotoXY(pen_.column, pen_.row);
}

void ClearRows1to8() {
  for (int row = 1; row <= 8; ++row)
    ClearColumns(row, 1, SCREEN_COLUMNS);
}

void ClearRows13to25() {
  for (int row = 13; row <= 25; ++row)
    ClearColumns(row, 1, SCREEN_COLUMNS);
}

// Only a to z change; accented CP437 letters and control keys come back as they are.
char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char ReadKeyBar(const Settings& settings, ScreenScratch& screen, std::string_view barText,
                int cursorColumn) {
  GotoXY(1, 25);
  InBackground(settings, colour::KEY_BAR);
  InColour(settings, colour::KEY_BAR_TEXT);
  Write(barText);
  // A bar a blank short of the screen's width still fills its row.
  for (int column = static_cast<int>(barText.size()) + 1; column <= SCREEN_COLUMNS; ++column)
    Write(" ");
  GotoXY(cursorColumn, 25);
  char k = ReadKey();
  SetTextColor(colour::TEXT);
  SetBackground(colour::SCREEN);
  screen.key = UpperCase(k);
  return screen.key;
}

void PollSoundKey(Settings& settings, ScreenScratch& screen) {
  // Returns at once when no key waits, so polling does not hold up the caller. A key that does
  // wait is taken from the keyboard here.
  if (!KeyWaiting()) return;
  screen.key = UpperCase(ReadKey());
  // With the sound already off, S is treated like any other key and stays in screen.key.
  if (screen.key == 'S' && settings.soundOn == 'Y') {
    RestSpeaker();  // no more tones this race
    GotoXY(70, 13);
    SetTextColor(colour::WARNING);
    Write("SOUND OFF");
    Delay(1000);
    GotoXY(70, 13);
    ClearToEol();
    // Back to the race's own colour so that a monochrome screen does not
    // go on in the message's red.
    SetTextColor(colour::TEXT);
    settings.soundOn = 'N';
    // Blanked so that the caller does not act on the S a second time.
    screen.key = ' ';
  }
}

int FieldNumber(std::string_view text, int previous) {
  if (text.empty()) return previous;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  long value = 0;
  bool anyDigit = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    anyDigit = true;
    // Once the value has six digits, further ones are passed over: "1234567" gives 123456. The
    // result therefore stays within 999999 either way and cannot overflow.
    if (value < 100000) value = value * 10 + (text[i] - '0');  // fields are short
  }
  // A lone "-" or a text such as "abc" gives 0 and not `previous`, which is kept for an empty text
  // only.
  if (!anyDigit) return 0;
  return static_cast<int>(negative ? -value : value);
}

std::string ReadField(int column, int row, int width) {
  GotoXY(column, row);
  return ReadLine(width);
}

TypedLine ReadFieldOrLeave(int column, int row, int width, std::string_view text) {
  GotoXY(column, row);
  // ReadTypedLine does not echo the text it is handed, so it is written first; that also leaves
  // the cursor right behind it, where erasing starts.
  Write(text);
  return ReadTypedLine(width, std::string(text));
}

void ShowFieldKeys(const Settings& settings) {
  // In passing: the dialog goes on in its own colour, and a monochrome
  // screen sees no colour set.
  const int pen = Console().CurrentPen().colour;
  InColour(settings, colour::LABEL);
  WriteAt(FIELD_KEYS_COLUMN, SCREEN_ROWS, FIELD_KEYS);
  // Only the colour is put back. The cursor stays on row 25 behind the text, so the dialog has to
  // place it before it writes on.
  InColour(settings, pen);
}

FieldEnd WaitForPrinter() {
  WriteAt(3, 6, "Prepare Printer and Hit RETURN");
  SetCursorVisible(true);
  const FieldEnd end = ReadTypedLine(0).end;  // only RETURN, Escape and Backspace count
  SetCursorVisible(false);
  if (end == FieldEnd::ENTER) WriteAt(3, 10, "Printing");
  return end;
}

int CopiesToPrint(const std::function<int()>& askCopies) {
  for (;;) {
    const int copies = askCopies();
    // No copies means no printer prompt either.
    if (copies == 0) return 0;
    switch (WaitForPrinter()) {
      case FieldEnd::ENTER:
        return copies;
      case FieldEnd::ESCAPE:
        return 0;
      case FieldEnd::BACK:
        // Leaves the switch but not the loop, so the copies are asked again.
        break;
    }
  }
}

void ShowWherePrinted() {
  // The path is the system's UTF-8; the screen shows CP437.
  WriteAt(3, 12, "Printed to " + Utf8ToCp437(FullPath(PrinterFilePath()).string()));
  Delay(2000);
}

}  // namespace torvale

// The bet box and what every bet dialog shares: typed fields, the kind and
// confirmation keys, the money check and the refusal messages.
#include "wagering/bet_dialog.h"

#include <algorithm>
#include <string>

#include "shell/colours.h"
#include "shell/console.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "wagering/wagering.h"

namespace torvale {

namespace {

// The frame's own border takes columns 35 and 75, so the inside runs from 36 to 74, the span the
// exacta and exotic dialogs clear between forms.
constexpr int BOX_LEFT = 35, BOX_RIGHT = 75, BOX_TOP = 13, BOX_BOTTOM = 25;
constexpr int MESSAGE_MS = 2000;
// The refusal line of a field: the row the cost takes at the confirmation,
// across the inside of the box.
constexpr int REFUSAL_ROW = 23, REFUSAL_COLUMN = 37, REFUSAL_WIDTH = 37;

// The text is padded or cut to exactly 37 characters, so a short refusal wipes out a longer one
// before it and none reaches the frame.
void ShowRefusal(const Settings& settings, std::string_view line) {
  InColour(settings, colour::WARNING);
  std::string text(line);
  text.resize(REFUSAL_WIDTH, ' ');
  WriteAt(REFUSAL_COLUMN, REFUSAL_ROW, text);
  SetTextColor(colour::TEXT);
  Beep();
}

void ClearRefusal() {
  ClearColumns(REFUSAL_ROW, REFUSAL_COLUMN, REFUSAL_COLUMN + REFUSAL_WIDTH - 1);
}

// Empty text counts as no number, so a blank field fails the horse and stake checks.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void DrawBetBox(const Settings& settings) {
  // The box's bottom edge lies on row 25, so the row is cleared before the frame is drawn; the
  // other order would wipe the edge.
  ClearColumns(25, 1, SCREEN_COLUMNS);
  ShowFieldKeys(settings);
  InColour(settings, colour::LABEL);
  DrawFrame(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
}

// `fields` must hold at least one entry, as the first is read unconditionally. Going back steps
// one field at a time, and every later field is read and checked again on the way forward: with 3
// and 5 typed, changing the first to 5 gets the second refused.
FieldsEnd ReadBetFields(const Settings& settings, const std::vector<BetField>& fields,
                        std::vector<std::string>& texts) {
  // Sized before the first read because the refusals may look up other entries of this same
  // vector.
  texts.resize(fields.size());
  std::size_t i = 0;
  for (;;) {
    const BetField& f = fields[i];
    const TypedLine line = ReadFieldOrLeave(f.column, f.row, f.width, texts[i]);
    if (line.end == FieldEnd::ESCAPE) return FieldsEnd::LEFT;
    if (line.end == FieldEnd::BACK) {
      ClearRefusal();
      if (i == 0) return FieldsEnd::BACK;
      --i;
      continue;
    }
    std::string text = line.text;
    // Letters are raised before the check, so a refusal that compares with "W" or "A" also takes
    // the lower-case key.
    if (f.upperCased)
      for (char& c : text)
        c = UpperCase(c);
    const std::string refusal = f.refusal(text);
    if (!refusal.empty()) {
      texts[i].clear();
      WriteAt(f.column, f.row, std::string(static_cast<std::size_t>(f.width), ' '));
      ShowRefusal(settings, refusal);
      continue;
    }
    texts[i] = text;
    // Written again because the stored text may differ in case from what was typed.
    WriteAt(f.column, f.row, text);
    ClearRefusal();
    if (++i == fields.size()) return FieldsEnd::TYPED;
  }
}

std::string HorseRefusal(std::string_view text) {
  const bool inField = AllDigits(text) && FieldValue(text) >= 1 && FieldValue(text) <= FIELD_SIZE;
  return inField ? "" : "Horses 1 To " + Num(FIELD_SIZE);
}

std::string StakeRefusal(std::string_view text, int minimum) {
  // Only the outer blanks are dropped: " 15 " is taken as 15, while "1 5" fails on the blank
  // inside.
  const std::string_view trimmed = TrimBlanks(text);
  const bool taken =
      AllDigits(trimmed) && FieldValue(trimmed) >= minimum && FieldValue(trimmed) <= MAX_STAKE;
  return taken ? ""
               : "Whole Dollars, $" + Num(minimum) + " To $" + Num(static_cast<int>(MAX_STAKE));
}

// `typed` is held by reference, so it must outlive the field and be the vector given to
// ReadBetFields; `others` is copied.
BetField OtherHorse(int column, const std::vector<std::string>& typed,
                    std::vector<std::size_t> others, bool mayBeEmpty) {
  return {column, HORSE_FIELD_WIDTH,
          [&typed, others, mayBeEmpty](std::string_view text) -> std::string {
            if (mayBeEmpty && text.empty()) return "";
            const std::string refusal = HorseRefusal(text);
            if (!refusal.empty()) return mayBeEmpty ? refusal + ", Or None" : refusal;
            // Indexed by the number of other horses less one: one other gives "Two", two give
            // "Three", three or more give "Four".
            static constexpr std::string_view MANY[] = {"Two", "Three", "Four"};
            for (const std::size_t o : others)
              if (typed[o] == text)
                return std::string(MANY[std::min<std::size_t>(others.size(), 3) - 1]) +
                       " Different Horses";
            return "";
          }};
}

int FieldValue(std::string_view text) { return FieldNumber(TrimBlanks(text), 0); }

void ShowBetError(const Settings& settings, const ScreenScratch& screen) {
  SetCursorVisible(false);
  InColour(settings, colour::WARNING);
  if (screen.betErrorKind == 'E') WriteAt(37, 24, " Error In Betting...    Try Again...  ");
  if (screen.betErrorKind == 'M') WriteAt(37, 24, "    Not Enough Money Available...    ");
  Delay(MESSAGE_MS);
}

// Only the echo is blanked; the caller still gets the key itself, such as Enter.
char ReadEchoedKey(int column, int row) {
  GotoXY(column, row);
  const char k = UpperCase(ReadKey());
  // Enter, Escape and the keys without a character must not move the
  // cursor or leave a control byte in the box.
  const char shown = static_cast<unsigned char>(k) < 32 ? ' ' : k;
  WriteAt(column, row, std::string(1, shown));
  return k;
}

bool Confirmed(const Settings& settings, ScreenScratch& screen, std::string_view prompt,
               double cost) {
  InColour(settings, colour::TITLE);
  // A box, a wheel or a combined bet costs its stake once a ticket: the
  // player sees the whole before he says yes.
  WriteAt(45, 23, "Cost $ " + Real(cost, 1, 2));
  WriteAt(45, 24, prompt);
  // Column 63 falls between the last brackets of the dialogs' 20-character prompt, which starts at
  // 45.
  GotoXY(63, 24);
  screen.answerKey = UpperCase(ReadKey());
  if (screen.answerKey != 'Y') return false;
  screen.betErrorKind = 'E';
  return true;
}

void ShowNoTicketsLeft(const Settings& settings, int column, int row, std::string_view message,
                       int waitColumn, int waitRow) {
  SetCursorVisible(false);
  InColour(settings, colour::WARNING);
  WriteAt(column, row, message);
  if (waitColumn > 0) GotoXY(waitColumn, waitRow);
  Delay(MESSAGE_MS);
}

// The debit can therefore take a bankroll below zero: $10 covers a bet of $11 and leaves -$1.
bool Affordable(const Players& players, int p, double cost) {
  return cost <= players.bankroll[p] + OVERDRAFT_ALLOWED;
}

void RefuseForMoney(const Settings& settings, ScreenScratch& screen) {
  // Replaces the 'E' that Confirmed left on a Y, and must come first because ShowBetError picks
  // its message by this mark.
  screen.betErrorKind = 'M';
  ShowBetError(settings, screen);
}

}  // namespace torvale

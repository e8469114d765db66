// Code page 437: the PC character set the game's texts and files are written
// in, and how its 256 characters are shown on a terminal of today.
//
// Inside the game every character is one CP437 byte (box and shade
// characters on the track and dialogs, 0xAB as the half sign in lengths).
// Only what shows or writes them outside the game (the terminal, the printer
// file, the race log) turns them into Unicode.
#pragma once

#include <cstdint>

#include "shell/cp437_text.h"  // the table itself, both ways, and the text as UTF-8

namespace torvale {

// How a CP437 byte is shown where the terminal cannot show Unicode: either
// a plain ASCII character, or one of the terminal's own line-drawing
// characters, named by its VT100 letter ('l' the top left corner, 'q' the
// horizontal line, 'a' the checker board...), as curses' ACS table keys them.
// Single and double lines both become the terminal's one kind of line.
struct NarrowGlyph {
  bool lineDrawing;
  char ch;
  friend bool operator==(const NarrowGlyph&, const NarrowGlyph&) = default;
};
NarrowGlyph Cp437ToNarrow(std::uint8_t byte);

// A CP437 byte as plain ASCII, for text outside the screen: lines become
// '-', '|' and '+', shades and blocks '#', what has no likeness '?'.
char Cp437ToAscii(std::uint8_t byte);

}  // namespace torvale

// The narrow fallback of the CP437 characters.
#include "platform/cp437.h"

#include <array>
#include <span>

namespace torvale {

namespace {

// The fallback of every byte from 0x80 up that has one. The box characters
// take the terminal's line-drawing set by shape; letters lose their accents.
struct NarrowEntry {
  // The key of the lookup. No byte stands twice in a table, so the first match is the only one and
  // the order of the entries is free.
  std::uint8_t byte;
  NarrowGlyph glyph;
};
// The letter only picks a character of the line-drawing set; it is not itself what the player
// sees. Line('a') and Ascii('a') are therefore different glyphs, told apart by the flag alone.
constexpr NarrowGlyph Line(char letter) { return {true, letter}; }
constexpr NarrowGlyph Ascii(char c) { return {false, c}; }

// Grouped by look and not sorted by byte, so it has to be searched from the front. A byte left
// out, such as 0x91 or 0xAB, ends as '?' in Cp437ToNarrow.
constexpr NarrowEntry NARROW[] = {
    // Letters and signs with a plain ASCII likeness
    {0x80, Ascii('C')},
    {0x81, Ascii('u')},
    {0x82, Ascii('e')},
    {0x83, Ascii('a')},
    {0x84, Ascii('a')},
    {0x85, Ascii('a')},
    {0x86, Ascii('a')},
    {0x87, Ascii('c')},
    {0x88, Ascii('e')},
    {0x89, Ascii('e')},
    {0x8A, Ascii('e')},
    {0x8B, Ascii('i')},
    {0x8C, Ascii('i')},
    {0x8D, Ascii('i')},
    {0x8E, Ascii('A')},
    {0x8F, Ascii('A')},
    {0x90, Ascii('E')},
    {0x93, Ascii('o')},
    {0x94, Ascii('o')},
    {0x95, Ascii('o')},
    {0x96, Ascii('u')},
    {0x97, Ascii('u')},
    {0x98, Ascii('y')},
    {0x99, Ascii('O')},
    {0x9A, Ascii('U')},
    {0x9B, Ascii('c')},
    {0x9D, Ascii('Y')},
    {0x9F, Ascii('f')},
    {0xA0, Ascii('a')},
    {0xA1, Ascii('i')},
    {0xA2, Ascii('o')},
    {0xA3, Ascii('u')},
    {0xA4, Ascii('n')},
    {0xA5, Ascii('N')},
    {0xA6, Ascii('a')},
    {0xA7, Ascii('o')},
    {0xAD, Ascii('!')},
    {0xAE, Ascii('<')},
    {0xAF, Ascii('>')},
    {0xE6, Ascii('u')},
    {0xF0, Ascii('=')},
    {0xF6, Ascii('/')},
    {0xF9, Ascii('.')},
    {0xFA, Ascii('.')},
    {0xFC, Ascii('n')},
    {0xFD, Ascii('2')},
    {0xFF, Ascii(' ')},
    // Signs the line-drawing set has
    {0x9C, Line('}')},
    {0xE3, Line('{')},
    {0xF1, Line('g')},
    {0xF2, Line('z')},
    {0xF3, Line('y')},
    {0xF8, Line('f')},
    {0xFE, Line('0')},
    // Shades and blocks
    {0xB0, Line('a')},
    {0xB1, Line('a')},
    {0xB2, Line('a')},
    {0xDB, Line('0')},
    {0xDC, Line('0')},
    {0xDD, Line('0')},
    {0xDE, Line('0')},
    {0xDF, Line('0')},
    // Lines, corners, tees and crosses
    {0xB3, Line('x')},
    {0xBA, Line('x')},
    {0xC4, Line('q')},
    {0xCD, Line('q')},
    {0xDA, Line('l')},
    {0xC9, Line('l')},
    {0xD5, Line('l')},
    {0xD6, Line('l')},
    {0xBF, Line('k')},
    {0xBB, Line('k')},
    {0xB7, Line('k')},
    {0xB8, Line('k')},
    {0xC0, Line('m')},
    {0xC8, Line('m')},
    {0xD3, Line('m')},
    {0xD4, Line('m')},
    {0xD9, Line('j')},
    {0xBC, Line('j')},
    {0xBD, Line('j')},
    {0xBE, Line('j')},
    {0xC3, Line('t')},
    {0xC6, Line('t')},
    {0xC7, Line('t')},
    {0xCC, Line('t')},
    {0xB4, Line('u')},
    {0xB5, Line('u')},
    {0xB6, Line('u')},
    {0xB9, Line('u')},
    {0xC2, Line('w')},
    {0xCB, Line('w')},
    {0xD1, Line('w')},
    {0xD2, Line('w')},
    {0xC1, Line('v')},
    {0xCA, Line('v')},
    {0xCF, Line('v')},
    {0xD0, Line('v')},
    {0xC5, Line('n')},
    {0xCE, Line('n')},
    {0xD7, Line('n')},
    {0xD8, Line('n')},
};

// The pictures below 0x20 that the line-drawing set can stand in for.
constexpr NarrowEntry NARROW_LOW[] = {
    {0x04, Line('`')}, {0x07, Line('~')}, {0x10, Line('+')}, {0x11, Line(',')}, {0x18, Line('-')},
    {0x19, Line('.')}, {0x1A, Line('+')}, {0x1B, Line(',')}, {0x1E, Line('-')}, {0x1F, Line('.')},
};

}  // namespace

// Gives a glyph for all 256 bytes: printable ASCII stands for itself, the rest is looked up in one
// of the two tables, and a byte without an entry becomes a question mark.
NarrowGlyph Cp437ToNarrow(std::uint8_t byte) {
  // 0x7F is kept out because it is a control character in ASCII; it has no entry in NARROW either,
  // so it comes out as '?'.
  if (byte >= 0x20 && byte < 0x7F) return Ascii(static_cast<char>(byte));
  // NARROW_LOW has no entry for zero, which would otherwise show as '?' instead of a blank.
  if (byte == 0x00) return Ascii(' ');
  // The tables are arrays of different lengths, so both arms are made spans to give the
  // conditional one type. The arrays are static, so the span stays valid through the loop.
  for (const NarrowEntry& e : byte < 0x20 ? std::span<const NarrowEntry>(NARROW_LOW)
                                          : std::span<const NarrowEntry>(NARROW)) {
    if (e.byte == byte) return e.glyph;
  }
  return Ascii('?');
}

// Goes through the narrow glyph and then flattens line drawing to ASCII. For example 0xC9 becomes
// Line('l') and then '+', while 0x82 is already Ascii('e') and returns at once.
char Cp437ToAscii(std::uint8_t byte) {
  const NarrowGlyph glyph = Cp437ToNarrow(byte);
  // This test must come before the switch: 0x83 is a real 'a' and stays one, whereas the 'a' of
  // shade 0xB0 has to become '#'.
  if (!glyph.lineDrawing) return glyph.ch;
  switch (glyph.ch) {
    case 'q':
      return '-';
    case 'x':
      return '|';
    case 'l':
    case 'k':
    case 'm':
    case 'j':
    case 't':
    case 'u':
    case 'v':
    case 'w':
    case 'n':
      return '+';
    case 'a':
    case '0':
      return '#';
    case '+':
      return '>';
    case ',':
      return '<';
    case '-':
      return '^';
    // The 'v' returned here is a down arrow drawn as a letter; the case 'v' above is a tee and
    // becomes '+'.
    case '.':
      return 'v';
    case 'f':
      return 'o';
    case '~':
      return '*';
    case '`':
      return '*';
    // Reached by the line-drawing letters without a case: '}', '{', 'g', 'z' and 'y', which come
    // from 0x9C, 0xE3, 0xF1, 0xF2 and 0xF3.
    default:
      return '?';
  }
}

}  // namespace torvale

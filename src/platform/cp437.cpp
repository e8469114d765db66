// The CP437 character table and its narrow fallback.
#include "platform/cp437.h"

#include <array>
#include <span>
#include <unordered_map>

namespace torvale {

namespace {

// Sixteen characters a line: 0x00..0x0F on the first, 0xF0..0xFF on the last.
constexpr std::array<char16_t, 256> CP437 = {{
    // 0x00: the PC's pictures of the control codes
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 0x20..0x7E: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 0x80: accented letters, currency
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    // 0xA0: more letters, the fractions (0xAB is the half sign)
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // 0xB0: shades, then the box characters up to 0xDA
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 0xE0: Greek and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
}};

// The fallback of every byte from 0x80 up that has one. The box characters
// take the terminal's line-drawing set by shape; letters lose their accents.
struct NarrowEntry {
  std::uint8_t byte;
  NarrowGlyph glyph;
};
constexpr NarrowGlyph Line(char letter) { return {true, letter}; }
constexpr NarrowGlyph Ascii(char c) { return {false, c}; }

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

char32_t Cp437ToUnicode(std::uint8_t byte) { return CP437[byte]; }

std::optional<std::uint8_t> Cp437FromUnicode(char32_t c) {
  static const std::unordered_map<char32_t, std::uint8_t> fromUnicode = [] {
    std::unordered_map<char32_t, std::uint8_t> map;
    for (int b = 0x80; b <= 0xFF; ++b)
      map.emplace(CP437[static_cast<std::size_t>(b)], b);
    return map;
  }();
  auto found = fromUnicode.find(c);
  if (found == fromUnicode.end()) return std::nullopt;
  return found->second;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char byte : text) {
    const char32_t c = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

NarrowGlyph Cp437ToNarrow(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return Ascii(static_cast<char>(byte));
  if (byte == 0x00) return Ascii(' ');
  for (const NarrowEntry& e : byte < 0x20 ? std::span<const NarrowEntry>(NARROW_LOW)
                                          : std::span<const NarrowEntry>(NARROW)) {
    if (e.byte == byte) return e.glyph;
  }
  return Ascii('?');
}

char Cp437ToAscii(std::uint8_t byte) {
  const NarrowGlyph glyph = Cp437ToNarrow(byte);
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
    case '.':
      return 'v';
    case 'f':
      return 'o';
    case '~':
      return '*';
    case '`':
      return '*';
    default:
      return '?';
  }
}

}  // namespace torvale

// The code page 437 table, its narrow fallback and its UTF-8 text.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace torvale {
namespace {

TEST(Cp437Test, BytesShowAsTheirUnicodeCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  };
  const Case cases[] = {
      {0xC9, U'\u2554'},  // the title's double down-and-right corner
      {0xD1, U'\u2564'},  // down single and horizontal double: the rail
      {0xCA, U'\u2569'}, {0xC7, U'\u255F'}, {0xB6, U'\u2562'},
      {0xBC, U'\u255D'}, {0xB0, U'\u2591'},  // light shade: the infield
      {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xCD, U'\u2550'},
      {0xBA, U'\u2551'}, {0xAB, U'\u00BD'},  // the half sign of the lengths
      {0xAC, U'\u00BC'}, {0x82, U'\u00E9'}, {0xE1, U'\u00DF'},
      {0xE3, U'\u03C0'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'},
      {0xDB, U'\u2588'}, {'A', U'A'},       {' ', U' '},
      {'~', U'~'},       {0x00, U' '},      {0xFF, U'\u00A0'},  // blanks, as on the PC screen
      {0x01, U'\u263A'}, {0x7F, U'\u2302'},                     // pictures, not control codes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << "byte " << int{c.byte};
  }
}

TEST(Cp437Test, EveryByteHasItsOwnCharacterAndTypedOnesMapBack) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b)
    seen.insert(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(seen.size(), 255u);  // 0x00 and 0x20 are both the blank

  for (int b = 0x80; b <= 0xFF; ++b) {
    const auto back = Cp437FromUnicode(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_FALSE(Cp437FromUnicode(U'\u4E2D').has_value());
  EXPECT_FALSE(Cp437FromUnicode(U'\u20AC').has_value());  // no euro on a PC
}

TEST(Cp437Test, TextBecomesUtf8) {
  EXPECT_EQ(Cp437ToUtf8("3\xAB lenghts"), "3\u00BD lenghts");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
  EXPECT_EQ(Cp437ToUtf8("ASCII stays"), "ASCII stays");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\x00", 1)), " ");
}

TEST(Cp437Test, NarrowTerminalsGetLineDrawingOrAscii) {
  struct Case {
    std::uint8_t byte;
    NarrowGlyph glyph;
  };
  const Case cases[] = {
      {0xC9, {true, 'l'}},  {0xDA, {true, 'l'}},  {0xBB, {true, 'k'}},  {0xBC, {true, 'j'}},
      {0xC8, {true, 'm'}},  {0xD1, {true, 'w'}},  {0xCA, {true, 'v'}},  {0xC7, {true, 't'}},
      {0xB6, {true, 'u'}},  {0xCD, {true, 'q'}},  {0xBA, {true, 'x'}},  {0xCE, {true, 'n'}},
      {0xB0, {true, 'a'}},  {0xB2, {true, 'a'}},  {0xDB, {true, '0'}},  {0xF8, {true, 'f'}},
      {'A', {false, 'A'}},  {0x82, {false, 'e'}}, {0xA4, {false, 'n'}}, {0xAB, {false, '?'}},
      {0xE0, {false, '?'}}, {0x00, {false, ' '}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToNarrow(c.byte), c.glyph) << "byte " << int{c.byte};
  }
  // No box or shade character is ever left as a question mark.
  for (int b = 0xB0; b <= 0xDF; ++b) {
    EXPECT_TRUE(Cp437ToNarrow(static_cast<std::uint8_t>(b)).lineDrawing) << "byte " << b;
  }
}

TEST(Cp437Test, PlainAsciiHasLookAlikesForLinesAndShades) {
  EXPECT_EQ(Cp437ToAscii(0xCD), '-');
  EXPECT_EQ(Cp437ToAscii(0xBA), '|');
  EXPECT_EQ(Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(Cp437ToAscii(0xD1), '+');
  EXPECT_EQ(Cp437ToAscii(0xB0), '#');
  EXPECT_EQ(Cp437ToAscii(0xAB), '?');
  EXPECT_EQ(Cp437ToAscii('x'), 'x');
}

}  // namespace
}  // namespace torvale

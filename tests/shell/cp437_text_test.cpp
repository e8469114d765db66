// Text from outside the game (a folder's path, in UTF-8) on the CP437
// screen: each character as the byte that shows it, '?' where none does.
#include "shell/cp437_text.h"

#include <gtest/gtest.h>

#include <string>

namespace torvale {
namespace {

// A newline, a tab and U+007F come out as '?', although the bytes 0x01 to 0x1F and 0x7F have
// pictures: those bytes are reached only through the pictures' own code points, as U+2302 gives
// 0x7F.
TEST(Utf8ToCp437, EachCharacterBecomesTheByteThatShowsItOrAQuestionMark) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"ASCII stays", "/home/pat/races", "/home/pat/races"},
      {"letters with accents", "/home/j\u00F6rg/Z\u00FCrich \u00C9t\u00E9",
       "/home/j\x94rg/Z\x81rich \x90t\x82"},
      {"sharp s, the half sign, a Greek letter", "Stra\u00DFe \u00BD \u03C0",
       "Stra\xE1"
       "e \xAB \xE3"},
      {"a box character", "\u2554\u2550\u2557", "\xC9\xCD\xBB"},
      {"the pictures below 0x20 and at 0x7F", "\u2665 \u00A7 \u00B6 \u2302", "\x03 \x15 \x14 \x7F"},
      {"no glyph in code page 437", "\u20AC \u65E5\u672C \U0001F40E", "? ?? ?"},
      {"control characters",
       "a\nb\tc\x7F"
       "d",
       "a?b?c?d"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "a?b"},
      {"a sequence cut off by the end", "ab\xC3", "ab?"},
      {"a sequence cut off by the next character",
       "\xE2\x95"
       "x",
       "??x"},
      {"an overlong slash", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"a byte that begins nothing", "\xFF\xFE", "??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.what;
  }
}

TEST(Utf8ToCp437, GivesBackEveryByteItsUtf8CameFrom) {
  std::string all;
  // The counter is an int, as an unsigned char could never pass 0xFF to end the loop.
  for (int b = 0x01; b <= 0xFF; ++b)
    all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

}  // namespace
}  // namespace torvale

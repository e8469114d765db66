// Code page 437 as text of today: the Unicode character each of its 256
// bytes stands for, and a CP437 text as UTF-8.
//
// The conversion is pure and sits at the ground, so that whatever writes
// the game's texts outside the screen (the printer file, the race log, the
// tools) converts them alike; the terminal's fallbacks are in platform/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvale {

// The Unicode character a CP437 byte shows as. 0x00 is a blank and 0xFF the
// no-break space, as on the PC screen; 0x01..0x1F and 0x7F are the PC's
// pictures (smileys, card suits, arrows), not control characters.
char32_t Cp437ToUnicode(std::uint8_t byte);

// A CP437 text as UTF-8 (for the printer file, the race log and the tools).
// No byte becomes a control character, so the text never holds a line break.
std::string Cp437ToUtf8(std::string_view text);

// The CP437 byte of a character from U+0080 up (letters with accents, the
// half sign and the like); nothing when code page 437 has no such
// character. Plain ASCII is its own byte and is not looked up here; nor are
// the pictures below 0x20, so that no typed character becomes a control code.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t c);

// A UTF-8 text from outside the game (a folder's path) as the screen's
// CP437: ASCII as it is, every other character as the CP437 byte that shows
// it (the pictures below 0x20 included), and '?' for a character code page
// 437 has no glyph for, for a control character and for each byte that
// begins no UTF-8 character. One byte a character, so it takes the columns
// the player sees.
std::string Utf8ToCp437(std::string_view text);

}  // namespace torvale

// The terminal's key decoding on any stream of characters: each character
// as a key, and escape sequences of any shape, complete or cut off. The
// decoder must take at most what a sequence can hold and always give a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/terminal_console.h"
#include "shell/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvale;
  using namespace torvale::terminal;
  std::size_t at = 0;
  // Characters of one to three bytes: the fuzzer reaches past ASCII and
  // CP437 into any code point.
  auto next = [&]() -> std::optional<char32_t> {
    if (at >= size) return std::nullopt;
    char32_t c = data[at++];
    if (c >= 0xF0 && at + 1 < size) {
      c = (static_cast<char32_t>(data[at]) << 8 | data[at + 1]) + ((c & 0x0F) << 16);
      at += 2;
    }
    return c;
  };
  while (at < size) {
    const std::optional<char32_t> c = next();
    if (!c) break;
    if (*c == 27) {
      const std::size_t before = at;
      const char key = DecodeEscape(next);
      if (key != 27 && key != KEY_SPECIAL) std::abort();
      if (at - before > 3 * 19) std::abort();  // at most '[', '[', 16 bytes and a final one
      continue;
    }
    (void)GameKeyOfCharacter(*c);
  }
  (void)GameKeyOfKeyCode(KeyCode::Enter);
  return 0;
}

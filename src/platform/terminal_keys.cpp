// Keys decoded from the terminal's bytes: characters in the locale's
// encoding, Escape sequences and the terminal's own key strings, each as
// the game's key. No curses here: KEY_ENTER and KEY_BACKSPACE are the
// game's own codes.
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_console.h"

namespace torvale::terminal {

std::optional<char> GameKeyOfCharacter(char32_t typed) {
  if (typed == '\r' || typed == '\n') return GameKeyOfKeyCode(KeyCode::Enter);
  if (typed == 8 || typed == 127) return GameKeyOfKeyCode(KeyCode::Backspace);
  if (typed < 0x80) return static_cast<char>(typed);
  if (auto byte = Cp437FromUnicode(typed)) return static_cast<char>(*byte);
  return std::nullopt;
}

char GameKeyOfKeyCode(KeyCode code) {
  switch (code) {
    case KeyCode::Enter:
      return KEY_ENTER;
    case KeyCode::Backspace:
      return KEY_BACKSPACE;
    case KeyCode::Other:
      break;
  }
  return KEY_SPECIAL;
}

char DecodeEscape(const std::function<std::optional<char32_t>()>& next) {
  constexpr char ESCAPE = 27;
  const std::optional<char32_t> first = next();
  if (!first) return ESCAPE;
  if (*first == '[') {
    // A control sequence: parameter and middle bytes up to one final byte
    // from '@' to '~'. The Linux console's function keys add a second '['.
    std::optional<char32_t> c = next();
    if (c && *c == '[') c = next();
    for (int taken = 0; c && (*c < 0x40 || *c > 0x7E) && taken < 16; ++taken)
      c = next();
  } else if (*first == 'O') {
    next();  // SS3 and its one letter (F1..F4, keypad keys)
  }
  // Anything else with an Escape before it is an Alt-key: no key of the game.
  return KEY_SPECIAL;
}

namespace {
// One character from the front of `bytes` in the locale's encoding, as
// curses reads one: its length, or 0 while it is still incomplete; a byte
// that starts no character is taken alone and gives none.
struct Character {
  std::size_t length;
  std::optional<char32_t> value;
};
Character CharacterAt(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t n = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
  if (n == static_cast<std::size_t>(-2)) return {0, std::nullopt};
  if (n == static_cast<std::size_t>(-1)) return {1, std::nullopt};
  return {n == 0 ? 1 : n, static_cast<char32_t>(wide)};
}
}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeyString> keyStrings) : keyStrings_(std::move(keyStrings)) {}

void KeyDecoder::SetKeyStrings(std::vector<KeyString> keyStrings) {
  keyStrings_ = std::move(keyStrings);
}

bool KeyDecoder::Take(std::string_view bytes) {
  pending_.append(bytes);
  return Decode(false);
}

void KeyDecoder::Settle() { Decode(true); }

char KeyDecoder::PopKey() {
  const char key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::Decode(bool settle) {
  constexpr char ESCAPE = 27;
  std::size_t at = 0;
  bool fits = true;
  while (at < pending_.size()) {
    if (keys_.size() >= KEYBOARD_KEYS) {
      at = pending_.size();
      fits = false;
      break;
    }
    const std::string_view rest = std::string_view(pending_).substr(at);
    if (rest[0] == ESCAPE) {
      // The terminal's own key strings first, the longest that matches;
      // while what came may still grow into one, it waits.
      const KeyString* match = nullptr;
      bool mayGrow = rest.size() == 1;
      for (const KeyString& k : keyStrings_) {
        if (rest.starts_with(k.bytes)) {
          if (match == nullptr || k.bytes.size() > match->bytes.size()) match = &k;
        } else if (k.bytes.starts_with(rest)) {
          mayGrow = true;
        }
      }
      if (mayGrow && !settle) break;
      if (match != nullptr) {
        keys_.push_back(GameKeyOfKeyCode(match->code));
        at += match->bytes.size();
        continue;
      }
      std::size_t used = 1;
      const char key = DecodeEscape([&]() -> std::optional<char32_t> {
        while (at + used < pending_.size()) {
          const Character c = CharacterAt(std::string_view(pending_).substr(at + used));
          if (c.length == 0) return std::nullopt;
          used += c.length;
          if (c.value) return c.value;
        }
        return std::nullopt;
      });
      keys_.push_back(key);
      at += used;
      continue;
    }
    const Character c = CharacterAt(rest);
    if (c.length == 0) {
      if (!settle) break;
      at = pending_.size();  // a character cut short: none
      break;
    }
    at += c.length;
    if (c.value) {
      if (std::optional<char> key = GameKeyOfCharacter(*c.value)) keys_.push_back(*key);
    }
  }
  pending_.erase(0, at);
  return fits;
}

}  // namespace torvale::terminal

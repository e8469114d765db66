// Text<N>: a string of at most N characters that cuts on assignment; and
// numbers written as the screens and the files write them.
//
// The record files and the screens are laid out for fixed capacities, so a
// longer value is never rejected: it keeps its first N characters, exactly as
// the files expect. The characters are code page 437 bytes.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace torvale {

// A whole number in plain decimal digits, with nothing before or after it,
// that fits Number; nullopt for anything else (an empty text, a blank, a
// sign an unsigned Number cannot take, a value too large).
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

template <int N>
class Text {
  static_assert(N > 0 && N < 256, "a length byte holds the length");

 public:
  constexpr Text() = default;
  constexpr Text(std::string_view s) { Assign(s); }  // NOLINT: cut on assignment
  constexpr Text(const char* s) : Text(std::string_view(s)) {}
  Text(const std::string& s) : Text(std::string_view(s)) {}

  constexpr Text& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  constexpr Text& operator=(const char* s) { return *this = std::string_view(s); }
  Text& operator=(const std::string& s) { return *this = std::string_view(s); }

  static constexpr int capacity() { return N; }
  constexpr int size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  constexpr char operator[](int i) const { return chars_[static_cast<std::size_t>(i)]; }

  friend constexpr bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend constexpr bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend constexpr bool operator==(const Text& a, const char* b) {
    return a.view() == std::string_view(b);
  }
  friend std::string operator+(const Text& a, std::string_view b) {
    return a.str() + std::string(b);
  }
  friend std::string operator+(std::string_view a, const Text& b) {
    return std::string(a) + b.str();
  }

 private:
  constexpr void Assign(std::string_view s) {
    length_ = static_cast<std::uint8_t>(std::min<std::size_t>(s.size(), N));
    chars_.fill('\0');  // no trace of an older, longer value survives
    std::copy_n(s.begin(), length_, chars_.begin());
  }

  std::array<char, N> chars_{};
  std::uint8_t length_ = 0;
};

template <int N, int M>
std::string operator+(const Text<N>& a, const Text<M>& b) {
  return a.str() + b.str();
}

// Numbers as the screens write them: plain decimals without leading blanks,
// or right-aligned in `width` columns (wider when they need it) with
// `decimals` digits, halves rounded away from zero.
std::string Num(long long value);
std::string Num(long long value, int width);
std::string Real(double value, int width, int decimals);

// Money, written one way for every screen, printout and report: the amount
// right-aligned in `width` columns (wider when it needs it, so 0 writes it
// as it falls in a sentence), after the mark the screen sets before it, in
// dollars and cents or rounded to whole dollars (halves away from zero).
enum class Cents : bool { Rounded, Shown };
struct MoneyFormat {
  std::string_view mark;
  int width;
  Cents cents;
};
std::string Money(double amount, MoneyFormat format);

// The widths the screens need.
namespace money {
inline constexpr MoneyFormat FIGURE{"$", 0, Cents::Shown};          // in a sentence: $250.00
inline constexpr MoneyFormat WHOLE_FIGURE{"$", 0, Cents::Rounded};  // in a sentence: $1000
inline constexpr MoneyFormat AMOUNT{"$", 9, Cents::Shown};   // standings, day summary, cashing
inline constexpr MoneyFormat STAKE{"$", 7, Cents::Shown};    // a ticket reviewed
inline constexpr MoneyFormat PAYOFF{"$ ", 5, Cents::Shown};  // a $2 ticket's payoff
inline constexpr MoneyFormat EXACTA_PAYOFF{"$ ", 6, Cents::Shown};
inline constexpr MoneyFormat NEW_PLAYER{"$ ", 7, Cents::Shown};  // registration's new player
inline constexpr MoneyFormat POOL{"", 5, Cents::Rounded};        // a horse's pool
inline constexpr MoneyFormat POOL_TOTAL{"", 6, Cents::Rounded};  // a pool's total
}  // namespace money

// The text without the blanks before and after it.
constexpr std::string_view TrimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace torvale

// Numbers as text, the way the screens and the files write them.
#include "shell/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

namespace torvale {

std::string Num(long long value) { return std::to_string(value); }

std::string Num(long long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string Real(double value, int width, int decimals) {
  // Whole numbers of hundredths (or of any power of ten up to 10^9) below
  // 2^50 are exact in a double, and the nearest double to such a number
  // over its power of ten prints back as exactly those digits: the text is
  // written from the whole number, without printf's costly general case.
  // Anything larger, NaN and infinities go the general way.
  constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  constexpr double EXACT_LIMIT = 0x1p50;
  if (decimals >= 0 && decimals < static_cast<int>(std::size(POWERS_OF_TEN))) {
    const double scaled = std::round(value * POWERS_OF_TEN[decimals]);  // halves away from zero
    if (std::fabs(scaled) < EXACT_LIMIT) {
      auto whole = static_cast<std::uint64_t>(std::fabs(scaled));
      char digits[32];
      int n = 0;
      for (int d = 0; d < decimals || whole != 0 || n <= decimals; ++d) {
        if (d == decimals && decimals > 0) digits[n++] = '.';
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
      }
      if (scaled < 0) digits[n++] = '-';  // never "-0.00": a zero is not below 0
      std::string text(static_cast<std::size_t>(std::max(width - n, 0)), ' ');
      while (n > 0)
        text.push_back(digits[--n]);
      return text;
    }
  }
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;  // halves away from zero
  if (rounded == 0.0) rounded = 0.0;                   // never "-0.00"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, rounded);
  return buffer;
}

std::string Money(double amount, MoneyFormat format) {
  const int decimals = format.cents == Cents::Shown ? 2 : 0;
  return std::string(format.mark) + Real(amount, format.width, decimals);
}

}  // namespace torvale

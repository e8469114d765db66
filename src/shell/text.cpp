// Numbers as text, the way the screens and the files write them.
#include "shell/text.h"

#include <cmath>
#include <cstdio>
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
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;  // halves away from zero
  if (rounded == 0.0) rounded = 0.0;                   // never "-0.00"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, rounded);
  return buffer;
}

}  // namespace torvale

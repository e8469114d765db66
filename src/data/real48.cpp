// The 6-byte real: conversion to and from double.
#include "data/real48.h"

#include <cmath>
#include <limits>

namespace torvale {

namespace {
constexpr int BIAS = 129;
constexpr std::uint64_t FRACTION_ONE = std::uint64_t{1} << 39;
}  // namespace

Real48Bytes EncodeReal48(double value) {
  Real48Bytes out{};
  if (!std::isfinite(value)) {
    if (std::isnan(value)) return out;
    value = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  }
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (magnitude < std::ldexp(1.0, -128)) return out;

  int exp2 = 0;
  double mantissa = std::frexp(magnitude, &exp2);  // magnitude = mantissa * 2^exp2, 0.5 <= m < 1
  int e = exp2 - 1 + BIAS;                         // magnitude = (2m) * 2^(exp2 - 1)
  // 2m - 1 is exact in a double; scaling by 2^39 and rounding to the nearest
  // whole number (halves away from zero) gives the fraction bits.
  auto f = static_cast<std::uint64_t>(std::llround((2.0 * mantissa - 1.0) * FRACTION_ONE));
  if (f == FRACTION_ONE) {  // rounded up into the next power of two
    f = 0;
    ++e;
  }
  if (e > 255) {  // beyond the form's range: the largest value it holds
    e = 255;
    f = FRACTION_ONE - 1;
  }
  out[0] = static_cast<std::uint8_t>(e);
  for (int i = 1; i <= 5; ++i) {
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(f & 0xFF);
    f >>= 8;
  }
  if (negative) out[5] |= 0x80;
  return out;
}

double DecodeReal48(const std::uint8_t* bytes) {
  const int e = bytes[0];
  if (e == 0) return 0.0;
  std::uint64_t f = 0;
  for (int i = 5; i >= 1; --i)
    f = (f << 8) | bytes[i];
  const bool negative = (f >> 39) & 1;
  f &= FRACTION_ONE - 1;
  double value =
      std::ldexp(1.0 + static_cast<double>(f) / static_cast<double>(FRACTION_ONE), e - BIAS);
  return negative ? -value : value;
}

}  // namespace torvale

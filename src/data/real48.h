// The 6-byte real of the record files, in which all money is stored.
//
// Byte 0 is the exponent, biased by 129 (0 means the value 0); bytes 1..5
// hold 39 fraction bits, least significant byte first, and the sign in the
// top bit of byte 5: value = (-1)^sign * (1 + f / 2^39) * 2^(e - 129).
#pragma once

#include <array>
#include <cstdint>

namespace torvale {

using Real48Bytes = std::array<std::uint8_t, 6>;

// The nearest value of the 6-byte form; magnitudes below 2^-128 become 0.
Real48Bytes EncodeReal48(double value);
double DecodeReal48(const std::uint8_t* bytes);

}  // namespace torvale

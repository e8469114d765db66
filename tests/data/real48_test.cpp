// The 6-byte real in which the files keep all money.
#include "data/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace torvale {
namespace {

std::string Hex(const Real48Bytes& b) {
  std::string s;
  char part[4];
  for (std::uint8_t x : b) {
    std::snprintf(part, sizeof part, "%02X ", x);
    s += part;
  }
  s.pop_back();
  return s;
}

double Decode(const Real48Bytes& b) { return DecodeReal48(b.data()); }

// Exact byte images, worked out by hand from the form (exponent biased by
// 129, 39 fraction bits least significant byte first, sign in the top bit of
// the last byte) with exact rational arithmetic.
struct Image {
  double value;
  Real48Bytes bytes;
};
constexpr Image IMAGES[] = {
    {1000.0, {0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A}},
    {-1000.0, {0x8A, 0x00, 0x00, 0x00, 0x00, 0xFA}},
    {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.5, {0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},
    {-0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {250.0, {0x88, 0x00, 0x00, 0x00, 0x00, 0x7A}},
    {-40.0, {0x86, 0x00, 0x00, 0x00, 0x00, 0xA0}},
    {0.01, {0x7A, 0x71, 0x3D, 0x0A, 0xD7, 0x23}},
    {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
    {2.20, {0x82, 0xCD, 0xCC, 0xCC, 0xCC, 0x0C}},
    {999.50, {0x8A, 0x00, 0x00, 0x00, 0xE0, 0x79}},
    {123456.78, {0x91, 0x0A, 0xD7, 0x63, 0x20, 0x71}},
    {99999999.99, {0x9B, 0xAE, 0xFF, 0x1F, 0xBC, 0x3E}},
};

TEST(Real48, WritesTheExactBytesOfTheForm) {
  for (const Image& image : IMAGES) {
    EXPECT_EQ(Hex(EncodeReal48(image.value)), Hex(image.bytes)) << "value " << image.value;
  }
}

TEST(Real48, ReadsTheExactBytesOfTheForm) {
  EXPECT_EQ(Decode({0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A}), 1000.0);
  EXPECT_EQ(Decode({0x8A, 0x00, 0x00, 0x00, 0x00, 0xFA}), -1000.0);
  EXPECT_EQ(Decode({0x81, 0x00, 0x00, 0x00, 0x00, 0x40}), 1.5);
  for (const Image& image : IMAGES) {
    // Every image is the nearest 40-bit value to a decimal amount: within a
    // half unit of the last of its 39 fraction bits.
    EXPECT_NEAR(Decode(image.bytes), image.value, std::fabs(image.value) * std::ldexp(1.0, -40))
        << Hex(image.bytes);
  }
}

TEST(Real48, NegativeDiffersOnlyInTheTopBitOfTheLastByte) {
  for (double v : {1000.0, 0.01, 2.2, 123456.78}) {
    Real48Bytes plus = EncodeReal48(v);
    Real48Bytes minus = EncodeReal48(-v);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(plus[i], minus[i]) << v;
    EXPECT_EQ(plus[5] ^ minus[5], 0x80) << v;
    EXPECT_EQ(Decode(minus), -Decode(plus));
  }
}

TEST(Real48, ExponentZeroReadsZeroWhateverTheOtherBytes) {
  const Real48Bytes cases[] = {
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
      {0x00, 0x12, 0x34, 0x56, 0x78, 0x7A},
  };
  for (const Real48Bytes& b : cases) {
    const double v = Decode(b);
    EXPECT_EQ(v, 0.0) << Hex(b);
  }
}

TEST(Real48, ZeroIsWrittenAsSixZeroBytes) {
  const Real48Bytes zeros{};
  EXPECT_EQ(EncodeReal48(0.0), zeros);
  EXPECT_EQ(EncodeReal48(-0.0), zeros);
}

TEST(Real48, MagnitudesBelowTheSmallestExponentAreStoredAsZero) {
  const Real48Bytes zeros{};
  const double smallest = std::ldexp(1.0, -128);  // exponent byte 1
  EXPECT_EQ(Hex(EncodeReal48(smallest)), "01 00 00 00 00 00");
  EXPECT_EQ(Decode(EncodeReal48(smallest)), smallest);
  EXPECT_EQ(EncodeReal48(std::ldexp(1.0, -129)), zeros);
  EXPECT_EQ(EncodeReal48(-std::ldexp(1.0, -129)), zeros);
  EXPECT_EQ(EncodeReal48(std::nextafter(smallest, 0.0)), zeros);
  EXPECT_EQ(EncodeReal48(1e-300), zeros);
}

TEST(Real48, RoundsToTheNearestValueOfTheForm) {
  const double unit = std::ldexp(1.0, -39);  // one step of the fraction at 1.0
  // Just below and above half a step: down to 1, up to 1 + one step.
  EXPECT_EQ(Hex(EncodeReal48(1.0 + 0.25 * unit)), "81 00 00 00 00 00");
  EXPECT_EQ(Hex(EncodeReal48(1.0 + 0.75 * unit)), "81 01 00 00 00 00");
  EXPECT_EQ(Hex(EncodeReal48(1.0 + 1.25 * unit)), "81 01 00 00 00 00");
  // Rounding up out of the fraction carries into the exponent: 2 - a quarter
  // step is nearest to 2.0, not to a fraction of all ones with the old exponent.
  EXPECT_EQ(Hex(EncodeReal48(2.0 - 0.25 * unit)), "82 00 00 00 00 00");
  EXPECT_EQ(Decode(EncodeReal48(2.0 - 0.25 * unit)), 2.0);
  // The largest fraction below the carry stays where it is.
  EXPECT_EQ(Hex(EncodeReal48(2.0 - unit)), "81 FF FF FF FF 7F");
}

TEST(Real48, MoneyAmountsComeBackToTheCent) {
  const double amounts[] = {0.01,   0.05,   0.10,    1.00,    2.20,      7.80,
                            250.00, 999.50, 1000.00, 1234.56, 123456.78, 5000000.01,
                            -0.01,  -0.5,   -40.00,  -250.75, -999.99,   -123456.78};
  for (double v : amounts) {
    const Real48Bytes b = EncodeReal48(v);
    const double back = Decode(b);
    EXPECT_EQ(std::llround(back * 100.0), std::llround(v * 100.0)) << v;
    EXPECT_NEAR(back, v, std::fabs(v) * std::ldexp(1.0, -39)) << v;
    EXPECT_EQ(EncodeReal48(back), b) << "a value read back writes the same bytes: " << v;
  }
}

TEST(Real48, ValuesBeyondTheRangeKeepTheLargestMagnitudeAndTheirSign) {
  // The exponent byte must not wrap round to a tiny or zero value.
  EXPECT_EQ(Hex(EncodeReal48(1e300)), "FF FF FF FF FF 7F");
  EXPECT_EQ(Hex(EncodeReal48(-1e300)), "FF FF FF FF FF FF");
  EXPECT_GT(Decode(EncodeReal48(1e300)), 1e38);
}

}  // namespace
}  // namespace torvale

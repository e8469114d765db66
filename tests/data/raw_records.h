// The independent layout reader of the record tests: it picks every field
// out of the raw bytes at its offset, the way the old program's record types
// laid them out, and knows nothing of the game's codecs. Shared by the tests
// that check what the game wrote into a file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "data/data_files.h"
#include "data/real48.h"

namespace torvale::testing {

class RawRecord {
 public:
  RawRecord(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  template <std::size_t N>
  explicit RawRecord(const std::array<std::uint8_t, N>& b) : RawRecord(b.data(), N) {}

  std::int16_t Int(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::int16_t>(bytes_[at] + 256 * bytes_[at + 1]);
  }
  char Char(std::size_t at) const {
    Need(at, 1);
    return static_cast<char>(bytes_[at]);
  }
  // A length byte, then `capacity` bytes of which the first `length` count.
  std::string Text(std::size_t at, std::size_t capacity) const {
    Need(at, capacity + 1);
    const std::size_t length = std::min<std::size_t>(bytes_[at], capacity);
    return std::string(reinterpret_cast<const char*>(bytes_ + at + 1), length);
  }
  double Real(std::size_t at) const {
    Need(at, 6);
    return DecodeReal48(bytes_ + at);
  }

 private:
  void Need(std::size_t at, std::size_t width) const {
    ASSERT_LE(at + width, size_) << "field beyond the record";
  }
  const std::uint8_t* bytes_;
  std::size_t size_;
};

// "P1.DAT": a player record from its 38 bytes.
inline PlayerRecord ReadRawPlayer(const RawRecord& b) {
  PlayerRecord r;
  r.initials = b.Text(0, 3);
  r.borrowed = b.Real(4);
  r.bankroll = b.Real(10);
  r.daysPlayed = b.Int(16);
  r.racesPlayed = b.Int(18);
  r.highRace = b.Real(20);
  r.highSeason = b.Real(26);
  r.highDay = b.Real(32);
  return r;
}

}  // namespace torvale::testing

// The game's random generator: uniform draws without modulo bias.
#include "shell/random.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace torvale {

// Worked out by the compiler, so the table is data in the program.
constinit const std::array<std::uint64_t, INVARIANT_DIVISORS> INVARIANT_MULTIPLIER = [] {
  std::array<std::uint64_t, INVARIANT_DIVISORS> m{};
  for (std::uint64_t d = 2; d < INVARIANT_DIVISORS; ++d) {
    const int l = std::bit_width(d - 1);
    const unsigned __int128 scaled = static_cast<unsigned __int128>((std::uint64_t{1} << l) - d)
                                     << 64;
    m[d] = static_cast<std::uint64_t>(scaled / d) + 1;
  }
  return m;
}();

void RandomSource::SeedForDay() {
  if (daySeed_) {
    Seed(*daySeed_);
    return;
  }
  Seed(ClockSeed());
}

std::uint64_t RandomSource::ClockSeed() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void RandomSource::Script(std::initializer_list<std::int64_t> values) {
  scripted_.insert(scripted_.end(), values.begin(), values.end());
  plain_ = scripted_.empty() && recording_ == nullptr;
}

void RandomSource::RecordDraws(std::vector<RecordedDraw>* into) {
  recording_ = into;
  plain_ = scripted_.empty() && recording_ == nullptr;
}

std::int64_t RandomSource::Unplain(std::int64_t n, bool constant) {
  ++drawCount_;
  if (!scripted_.empty()) {
    ++notFromGenerator_;
    std::int64_t v = scripted_.front();
    scripted_.pop_front();
    plain_ = scripted_.empty() && recording_ == nullptr;
    if (n >= 1 && (v < 0 || v >= n)) {
      throw std::logic_error("scripted random draw " + std::to_string(v) +
                             " is outside the range 0.." + std::to_string(n - 1));
    }
    return n <= 1 ? 0 : v;
  }
  if (n <= 1) {
    ++notFromGenerator_;
    return 0;
  }
  const auto range = static_cast<std::uint64_t>(n);
  recording_->push_back({range, constant});
  return FromGenerator(range);
}

std::int64_t RandomSource::Redraw(std::uint64_t x, std::uint64_t range) {
  // Rejection sampling keeps every value equally likely and gives the same
  // numbers for a seed on every platform (std::uniform_int_distribution
  // differs between standard libraries).
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  while (x >= limit)
    x = engine_();
  return static_cast<std::int64_t>(x % range);
}

}  // namespace torvale

// The game's one random generator.
//
// random(n) gives a whole number 0..n-1, each equally likely; random(1) is
// always 0, and a range of 0 or less gives 0 instead of undefined behaviour.
// Ranges are 64-bit because the tote's pools grow without bound.
//
// Tests may queue draws with Script(); queued values are returned first, in
// order, so that a photo finish or an inquiry can be staged exactly.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <vector>

namespace torvale {

// The 64-bit Mersenne Twister, number for number std::mt19937_64 (the
// standard fixes its every output), made again because the race draws
// millions of numbers a second: the library's refill of the state branches
// on one random bit per word and mispredicts half of them; this one masks.
class MersenneTwister64 {
 public:
  explicit MersenneTwister64(std::uint64_t seed) { Seed(seed); }

  void Seed(std::uint64_t seed) {
    state_[0] = seed;
    for (std::size_t i = 1; i < N; ++i) {
      const std::uint64_t prev = state_[i - 1];
      state_[i] = 6364136223846793005ull * (prev ^ (prev >> 62)) + i;
    }
    next_ = N;
  }

  std::uint64_t operator()() {
    if (next_ >= N) [[unlikely]]
      Refill();
    return tempered_[next_++];
  }

 private:
  static constexpr std::size_t N = 312;
  static constexpr std::size_t M = 156;
  static constexpr std::uint64_t UPPER = ~0ull << 31;
  static constexpr std::uint64_t MATRIX = 0xB5026F5AA96619E9ull;

  static std::uint64_t Twist(std::uint64_t far, std::uint64_t here, std::uint64_t after) {
    const std::uint64_t y = (here & UPPER) | (after & ~UPPER);
    return far ^ (y >> 1) ^ (MATRIX & (0 - (y & 1)));
  }

  static std::uint64_t Temper(std::uint64_t y) {
    y ^= (y >> 29) & 0x5555555555555555ull;
    y ^= (y << 17) & 0x71D67FFFEDA60000ull;
    y ^= (y << 37) & 0xFFF7EEE000000000ull;
    return y ^ (y >> 43);
  }

  // Once in N draws: kept out of line, so that every place the race draws
  // holds the few instructions of a draw and not a copy of this loop too.
  // The outputs are tempered here, all N in one loop the compiler runs two
  // words at a time, so that a draw is a load: the race's draws are too
  // many to temper each on its own.
  [[gnu::noinline]] void Refill() {
    std::size_t k = 0;
    for (; k < N - M; ++k) {
      state_[k] = Twist(state_[k + M], state_[k], state_[k + 1]);
      tempered_[k] = Temper(state_[k]);
    }
    for (; k < N - 1; ++k) {
      state_[k] = Twist(state_[k + M - N], state_[k], state_[k + 1]);
      tempered_[k] = Temper(state_[k]);
    }
    state_[N - 1] = Twist(state_[M - 1], state_[N - 1], state_[0]);
    tempered_[N - 1] = Temper(state_[N - 1]);
    next_ = 0;
  }

  std::array<std::uint64_t, N> state_;
  std::array<std::uint64_t, N> tempered_{};  // the outputs of this state, in order
  std::size_t next_;
};

// x % d, made without a division when d is worked out at run time: the race
// and the tote draw some three hundred such ranges a race (all of them under
// 2^14 on real sets), and a 64-bit division is the dearest instruction they
// run. For 2 <= d < 2^14 this is Granlund and Montgomery's division by an
// invariant (PLDI 1994, figure 4.1), exact for every 64-bit x: with
// l = ceil(log2 d) and m = floor(2^64 (2^l - d) / d) + 1, kept in a table,
// t = (m x) >> 64 and the quotient is (t + ((x - t) >> 1)) >> (l - 1).
// A range known where it is drawn is left to the compiler, which multiplies;
// a wider one divides.
inline constexpr std::uint64_t INVARIANT_DIVISORS = 1u << 14;
extern const std::array<std::uint64_t, INVARIANT_DIVISORS> INVARIANT_MULTIPLIER;

inline std::uint64_t RemainderOf(std::uint64_t x, std::uint64_t d) {
  if (__builtin_constant_p(d) || d < 2 || d >= INVARIANT_DIVISORS) return x % d;
  const auto t = static_cast<std::uint64_t>(
      (static_cast<unsigned __int128>(x) * INVARIANT_MULTIPLIER[d]) >> 64);
  const int lessOne = std::bit_width(d - 1) - 1;  // l - 1
  const std::uint64_t q = (t + ((x - t) >> 1)) >> lessOne;
  return x - q * d;
}

class RandomSource {
 public:
  void Seed(std::uint64_t seed) { engine_.Seed(seed); }
  // The day's seed given by the player: from then on SeedForDay() starts
  // every draw from it instead of from the clock, so the same set, seed and
  // keys play the same day.
  void FixDaySeed(std::uint64_t seed) { daySeed_ = seed; }
  void SeedForDay();
  // The seed a day draws when none was given: the clock's nanoseconds.
  static std::uint64_t ClockSeed();

  // Values given here come out of Draw() before the generator's own, each
  // checked against the range it is drawn for.
  void Script(std::initializer_list<std::int64_t> values);
  bool ScriptEmpty() const { return scripted_.empty(); }

  // For the benchmarks, which time the draws of a race without the race:
  // while a list is given, every draw that reaches the generator adds its
  // range to it, and whether that range was a constant where it was drawn
  // (the compiler then divides by multiplying). The draws are the same;
  // a copy of this source records into the same list. nullptr stops.
  struct RecordedDraw {
    std::uint64_t range;
    bool constant;
  };
  void RecordDraws(std::vector<RecordedDraw>* into);

  // Inline, for the race draws millions of times a second: a range known
  // where it is drawn becomes a multiplication instead of a division.
  std::int64_t Draw(std::int64_t n) {
    if (plain_) [[likely]] {
      ++drawCount_;
      if (n > 1) [[likely]]
        return FromGenerator(static_cast<std::uint64_t>(n));
      // A range of 1 or less: the race draws many a past drag of 1.
      ++notFromGenerator_;
      return 0;
    }
    return Unplain(n, __builtin_constant_p(n));
  }
  // out[i] = Draw(ranges[i]) for i = 0..count-1, in that order: the very
  // same draws. The tote draws seven ranges at a time, one for each pair of
  // a horse; here the checks a single draw makes are made once for them all.
  void DrawEach(const std::int64_t* ranges, std::int64_t* out, int count) {
    if (!plain_) [[unlikely]] {
      // A script may run out part way: each draw looks again.
      for (int i = 0; i < count; ++i)
        out[i] = Draw(ranges[i]);
      return;
    }
    drawCount_ += static_cast<std::uint64_t>(count);
    for (int i = 0; i < count; ++i) {
      if (ranges[i] > 1) [[likely]] {
        out[i] = FromGenerator(static_cast<std::uint64_t>(ranges[i]));
      } else {
        ++notFromGenerator_;
        out[i] = 0;
      }
    }
  }
  // Every draw, including those of a range of 1 or less and the scripted
  // ones, which never reach the generator.
  std::uint64_t drawCount() const { return drawCount_; }
  // The draws that reached the generator.
  std::uint64_t generatorDrawCount() const { return drawCount_ - notFromGenerator_; }

 private:
  std::int64_t FromGenerator(std::uint64_t range) {
    const std::uint64_t x = engine_();
    // The rejection limit below is never under 2^64 - range, so a value
    // short of that is kept without working the limit out.
    if (x <= UINT64_MAX - range) [[likely]]
      return static_cast<std::int64_t>(RemainderOf(x, range));
    return Redraw(x, range);
  }
  std::int64_t Redraw(std::uint64_t x, std::uint64_t range);
  // A draw with a script, a recording or a range of 1 or less.
  std::int64_t Unplain(std::int64_t n, bool constant);

  MersenneTwister64 engine_{0x5EEDu};
  // No script and no recording: a draw of a range above 1 is the
  // generator's own, with nothing else to look at.
  bool plain_ = true;
  std::deque<std::int64_t> scripted_;
  std::vector<RecordedDraw>* recording_ = nullptr;
  std::optional<std::uint64_t> daySeed_;
  std::uint64_t drawCount_ = 0;
  std::uint64_t notFromGenerator_ = 0;
};

}  // namespace torvale

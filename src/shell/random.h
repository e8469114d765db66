// The game's one random generator.
//
// random(n) gives a whole number 0..n-1, each equally likely; random(1) is
// always 0, and a range of 0 or less gives 0 instead of undefined behaviour.
// Ranges are 64-bit because the tote's pools grow without bound.
//
// Tests may queue draws with Script(); queued values are returned first, in
// order, so that a photo finish or an inquiry can be staged exactly.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <random>

namespace torvale {

class RandomSource {
 public:
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // The day's seed given by the player: from then on SeedForDay() starts
  // every draw from it instead of from the clock, so the same set, seed and
  // keys play the same day.
  void FixDaySeed(std::uint64_t seed) { daySeed_ = seed; }
  void SeedForDay();

  // Values given here come out of Draw() before the generator's own, each
  // checked against the range it is drawn for.
  void Script(std::initializer_list<std::int64_t> values);
  bool ScriptEmpty() const { return scripted_.empty(); }

  std::int64_t Draw(std::int64_t n);
  std::uint64_t drawCount() const { return drawCount_; }

 private:
  std::mt19937_64 engine_{0x5EEDu};
  std::deque<std::int64_t> scripted_;
  std::optional<std::uint64_t> daySeed_;
  std::uint64_t drawCount_ = 0;
};

}  // namespace torvale

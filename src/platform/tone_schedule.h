// ToneSchedule: the speaker's tone changes, played on the game's own
// timeline.
//
// The game times its notes with its waits (a tone, a delay, the tone off, a
// delay), and its thread wakes from a wait a little late now and then: a
// busy machine, a slow terminal. Were the audio callback to play whatever
// tone is current, every late wake would stretch the note that sounds. So
// each change comes with the time the game meant it for (the console's
// logical clock, which a late wake does not move), and the callback plays
// it at the frame that time falls on, a fixed SCHEDULE_DELAY_MS behind the
// game: a wake up to that much late changes nothing that is heard.
//
// The first change of a run is placed SCHEDULE_DELAY_MS after its meant time
// by the callback's clock; every later one at the same distance in frames
// from it as in meant time, so the tune's rhythm is exact to the frame
// whatever the callback's own jitter. A change already due (the game was
// later than the delay) is played at once, and the run goes on from it: one
// note is held that much longer, the rest keep their rhythm. A run whose
// frames drift more than SCHEDULE_SLACK_MS further behind its meant times
// (the stream ran dry and its frames fell behind the clock) starts again at
// its next change, so nothing is held back more than the delay and the
// lateness the run started from.
//
// The game's thread pushes, the audio thread renders: a single-producer,
// single-consumer ring with no lock and no allocation.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/tone_synth.h"

namespace torvale {

using SoundClock = std::chrono::steady_clock;

// How far behind the game's meant time the changes are heard. It is the
// lateness of the game's thread that cannot be heard (the callback picks a
// change up at its next buffer, a few milliseconds of it), so it is as
// long as the longest late wake worth hiding, 150 ms, and no longer: the
// tunes are not played to the keys, so a little more lag is not heard.
inline constexpr int SCHEDULE_DELAY_MS = 160;
// How far a run may drift late of its meant times before it starts again:
// more than the callback's own jitter and its device's buffering, less than
// a note.
inline constexpr int SCHEDULE_SLACK_MS = 40;
// A change this long after the one before starts a run of its own: the
// rhythm between them is not a tune's. Longer than any note or rest of the
// game's (the flag tone holds 1.2 s).
inline constexpr int SCHEDULE_RUN_GAP_MS = 2000;
// Changes waiting to be heard; a tune asks for a few in the delay.
inline constexpr std::size_t SCHEDULE_CAPACITY = 256;

class ToneSchedule {
 public:
  explicit ToneSchedule(int sampleRate = SYNTH_SAMPLE_RATE);
  ToneSchedule(const ToneSchedule&) = delete;
  ToneSchedule& operator=(const ToneSchedule&) = delete;

  // Forgets every change and starts from silence at frame 0; only while
  // nothing renders.
  void Reset(int sampleRate);
  int sampleRate() const { return synth_.sampleRate(); }

  // The game's thread: a tone of `hz` (0 or less, silence) from `meant` on.
  // False when the ring is full and the change was not taken.
  bool Push(int hz, SoundClock::time_point meant);
  // How many changes were pushed, and how many of them have been heard out:
  // played, and faded to silence where they ended a tone.
  std::uint64_t Pushed() const { return pushed_; }
  std::uint64_t HeardOut() const { return heardOut_.load(std::memory_order_acquire); }

  // The audio thread: the next `frames` frames, interleaved over `channels`,
  // rendered at `now` (the clock's time when the callback runs).
  void Render(float* out, int frames, int channels, SoundClock::time_point now);
  // The frames rendered since the reset.
  std::int64_t Frame() const { return frame_; }

 private:
  struct Change {
    std::int64_t meantNs;  // since the clock's epoch
    int hz;
  };
  bool Pop(Change& change);
  // The frame at which `change` is played, `at` being the frame the
  // callback has reached and `idealAt` the one its meant time and the delay
  // fall on by the callback's clock.
  std::int64_t Place(const Change& change, std::int64_t at, std::int64_t idealAt);
  // Starts the run again from `change` at `frame`.
  std::int64_t Anchor(const Change& change, std::int64_t frame, std::int64_t idealAt);
  // Whether a change due at `due` is further behind than the run was.
  bool Drifted(std::int64_t due, std::int64_t idealAt) const;
  std::int64_t Frames(std::int64_t ns) const;

  ToneSynth synth_;
  std::array<Change, SCHEDULE_CAPACITY> ring_{};
  std::atomic<std::uint64_t> head_{0};  // written by the game's thread
  std::atomic<std::uint64_t> tail_{0};  // written by the audio thread
  std::uint64_t pushed_ = 0;
  std::atomic<std::uint64_t> heardOut_{0};

  // The audio thread's own.
  std::int64_t frame_ = 0;
  bool pending_ = false;  // a change popped and not yet played
  Change next_{};
  std::int64_t nextAt_ = 0;
  std::uint64_t played_ = 0;
  bool anchored_ = false;
  std::int64_t anchorFrame_ = 0;
  std::int64_t anchorNs_ = 0;
  std::int64_t anchorLag_ = 0;  // frames the anchor was placed behind its ideal
  std::int64_t lastNs_ = 0;
};

}  // namespace torvale

// ToneSchedule: tone changes at the frames their meant times fall on.
#include "platform/tone_schedule.h"

#include <algorithm>
#include <cmath>

namespace torvale {

namespace {

// Push and Pop hand changes from one thread to the other through a ring. Render drains it, turns
// each meant time into a frame and cuts its buffer there, so the tone switches between two
// samples. Place picks the frame, and Anchor restarts the run when its old distances no longer
// hold.
constexpr std::int64_t NS_PER_MS = 1'000'000;

std::int64_t Nanoseconds(SoundClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

ToneSchedule::ToneSchedule(int sampleRate) : synth_(sampleRate) {}

void ToneSchedule::Reset(int sampleRate) {
  synth_ = ToneSynth(sampleRate);
  head_.store(0, std::memory_order_relaxed);
  tail_.store(0, std::memory_order_relaxed);
  pushed_ = 0;
  heardOut_.store(0, std::memory_order_relaxed);
  frame_ = 0;
  pending_ = false;
  played_ = 0;
  anchored_ = false;
}

bool ToneSchedule::Push(int hz, SoundClock::time_point meant) {
  const std::uint64_t head = head_.load(std::memory_order_relaxed);
  // Both counters only grow between resets, so their difference is the number waiting: head 256
  // with tail 0 is full. The acquire ensures Pop has finished copying a slot before it is
  // overwritten.
  if (head - tail_.load(std::memory_order_acquire) >= SCHEDULE_CAPACITY) return false;
  ring_[head % SCHEDULE_CAPACITY] = Change{Nanoseconds(meant), hz > 0 ? hz : 0};
  head_.store(head + 1, std::memory_order_release);
  ++pushed_;
  return true;
}

bool ToneSchedule::Pop(Change& change) {
  const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
  if (tail == head_.load(std::memory_order_acquire)) return false;
  change = ring_[tail % SCHEDULE_CAPACITY];
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

std::int64_t ToneSchedule::Frames(std::int64_t ns) const {
  return std::llround(static_cast<double>(ns) * synth_.sampleRate() / 1e9);
}

std::int64_t ToneSchedule::Anchor(const Change& change, std::int64_t frame, std::int64_t idealAt) {
  anchored_ = true;
  anchorFrame_ = frame;
  anchorNs_ = change.meantNs;
  // Remembered so that a run begun late is not taken for a drifting one: frame 500 against an
  // ideal 400 leaves 100 frames that Drifted allows on top of the slack.
  anchorLag_ = std::max<std::int64_t>(0, frame - idealAt);
  return frame;
}

bool ToneSchedule::Drifted(std::int64_t due, std::int64_t idealAt) const {
  return due > idealAt + anchorLag_ + Frames(SCHEDULE_SLACK_MS * NS_PER_MS);
}

std::int64_t ToneSchedule::Place(const Change& change, std::int64_t at, std::int64_t idealAt) {
  const bool sameRun = anchored_ && change.meantNs - lastNs_ <= SCHEDULE_RUN_GAP_MS * NS_PER_MS;
  lastNs_ = change.meantNs;
  if (!sameRun) return Anchor(change, std::max(idealAt, at), idealAt);
  // Measured from the anchor, not from the previous change, so rounding errors do not add up.
  const std::int64_t due = anchorFrame_ + Frames(change.meantNs - anchorNs_);
  // The game was later than the delay: heard at once, and the changes after
  // it keep their distances from it.
  if (due < at) return Anchor(change, at, idealAt);
  if (Drifted(due, idealAt)) return Anchor(change, std::max(idealAt, at), idealAt);
  return due;
}

void ToneSchedule::Render(float* out, int frames, int channels, SoundClock::time_point now) {
  const std::int64_t nowNs = Nanoseconds(now);
  const std::int64_t end = frame_ + frames;
  std::int64_t at = frame_;
  for (;;) {
    if (!pending_ && !Pop(next_)) break;
    // Worked out afresh for a change held over from an earlier buffer. At 44100 Hz, one meant 100
    // ms ago has 60 ms left, 2646 frames past the buffer's start.
    const std::int64_t idealAt =
        frame_ + Frames(next_.meantNs + SCHEDULE_DELAY_MS * NS_PER_MS - nowNs);
    if (!pending_) {
      pending_ = true;
      nextAt_ = Place(next_, at, idealAt);
    } else if (Drifted(nextAt_, idealAt)) {
      // Waiting since an earlier buffer, and the stream ran dry meanwhile.
      nextAt_ = Anchor(next_, std::max(idealAt, at), idealAt);
    }
    // A change on frame `end` belongs to the next buffer and stays pending.
    if (nextAt_ >= end) break;
    const std::int64_t from = std::max(nextAt_, at);
    synth_.Render(out + (at - frame_) * channels, static_cast<int>(from - at), channels);
    at = from;
    synth_.SetTone(next_.hz);
    pending_ = false;
    ++played_;
  }
  synth_.Render(out + (at - frame_) * channels, static_cast<int>(end - at), channels);
  frame_ = end;
  // A tone still sounding or fading holds the count back, so it can jump by several changes at
  // once.
  if (!pending_ && synth_.Silent()) heardOut_.store(played_, std::memory_order_release);
}

}  // namespace torvale

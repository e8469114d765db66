// The speaker: a tone of a given frequency until it is stopped.
#pragma once

#include <chrono>
#include <memory>

namespace torvale {

// Why a speaker sounds or not. Every silent one behaves the same to the
// game; the reason is for tests and for whoever wonders why it is quiet.
enum class SpeakerStatus {
  Ready,      // a sound device is open
  NoLibrary,  // built without an audio library
  NoDevice,   // the audio library found no output device
  Failed,     // the audio library or the device refused
};

// A speaker plays only between a wake and a rest: the sound device runs
// (and costs the machine its share) for that time alone, so a game that
// waits with its speaker at rest uses no CPU.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Opens the device and starts it playing silence; true when it plays.
  // A device takes its time to start, a sound server drops the first
  // milliseconds of a new stream, and one that runs dry while it starts
  // starts over, which takes a second or more: let it play silence until
  // SteadyMs reaches SPEAKER_LEAD_IN_MS before the first tone, or that
  // note loses its start, or the whole of it.
  virtual bool Wake() { return false; }
  // How long the device has played since its wake or since it last ran dry.
  virtual int SteadyMs() const { return 0; }
  // A tone of `hz` (0: silence) from `meant` on: the time the game meant
  // the change for, on the console's logical clock. A device plays the
  // changes at those times, a fixed delay behind the game (see
  // platform/tone_schedule.h), so a game thread that wakes a little late
  // does not stretch a note. A tone at rest wakes the device first (late
  // rather than never).
  virtual void ToneAt(int hz, std::chrono::steady_clock::time_point meant) = 0;
  // A tone, or silence, from now on.
  void Start(int hz) { ToneAt(hz, std::chrono::steady_clock::now()); }
  void Stop() { ToneAt(0, std::chrono::steady_clock::now()); }
  // Plays out what is queued, the changes not yet due too, and closes the
  // device until the next wake.
  virtual void Rest() {}
  // Whether the device is running (between a wake and a rest).
  virtual bool Playing() const { return false; }
  virtual SpeakerStatus Status() const { return SpeakerStatus::Ready; }
};

inline constexpr int SPEAKER_LEAD_IN_MS = 1000;
// A device that never plays steadily gets its tones after this long anyway.
inline constexpr int SPEAKER_WAKE_LIMIT_MS = 4000;

// The computer's sound output where there is one, else a speaker that stays
// silent. Either way it never prints anything over the screen. Opening it
// costs nothing: the audio library starts and looks for the output device
// at the first wake or the first Status(), which takes a while once; the
// device itself is opened at each wake.
std::unique_ptr<Speaker> OpenSpeaker();

}  // namespace torvale

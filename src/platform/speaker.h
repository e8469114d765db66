// The speaker: a tone of a given frequency until it is stopped.
#pragma once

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

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Start(int hz) = 0;
  virtual void Stop() = 0;
  virtual SpeakerStatus Status() const { return SpeakerStatus::Ready; }
};

// The computer's sound output where there is one, else a speaker that stays
// silent. Either way it never prints anything over the screen. The device is
// opened and set playing silence here, so call it once at start, not at the
// first note: a device takes its time to start, and a note started with it
// would not sound whole.
std::unique_ptr<Speaker> OpenSpeaker();

}  // namespace torvale

// The sound: the bell and the speaker's tones, as every screen hears them.
//
// Game code calls the free functions below; behind them sits one backend,
// picked by the program as the console is: the terminal's bell and the
// computer's sound output, the virtual speaker of the tests (which logs
// each tone on its clock), or the hushed sound of a hurried replay (see
// platform/).
#pragma once

#include "shell/scoped_backend.h"

namespace torvale {

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  virtual void Beep() = 0;
  // A tone of `hz` until ToneOff or the next tone.
  virtual void Tone(int hz) = 0;
  virtual void ToneOff() = 0;
  // The scene's last tone is over: the sound device may stop.
  virtual void Rest() {}
  // Whether a tone would be heard: false where no sound device could be
  // found or opened, so that nobody waits through a silent tune.
  virtual bool DeviceFound() { return true; }
};

using ScopedSound = ScopedBackend<SoundBackend>;

// The sound in use; a logic_error when none is installed.
SoundBackend& Sound();

void Beep();
// The first tone after the speaker's rest starts the sound device and waits
// a moment while it plays silence, so that the note is heard whole; the
// device then runs until RestSpeaker, to be called once a scene's last tone
// is over (a wait for a key rests it anyway).
void Tone(int hz);
void ToneOff();
void RestSpeaker();
bool SoundDeviceFound();

}  // namespace torvale

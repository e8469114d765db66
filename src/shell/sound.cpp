// The sound operations.
#include "shell/sound.h"

namespace torvale {

// Looked up afresh on each call, so the functions below follow the ScopedSound latest installed on
// the calling thread.
SoundBackend& Sound() { return ScopedSound::Installed("sound backend"); }

void Beep() { Sound().Beep(); }
void Tone(int hz) { Sound().Tone(hz); }
void ToneOff() { Sound().ToneOff(); }
void RestSpeaker() { Sound().Rest(); }
bool SoundDeviceFound() { return Sound().DeviceFound(); }

}  // namespace torvale

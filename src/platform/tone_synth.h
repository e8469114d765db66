// ToneSynth: the speaker's voice, as samples.
//
// The game only ever asks for "a tone of n Hz from now on" and "silence from
// now on". The synthesiser turns that into a buzzy, speaker-like wave (the
// first few odd harmonics of a square wave, so nothing folds back above the
// sample rate) and ramps the level up and down over a few milliseconds, so
// that starting, stopping or changing a note never clicks.
//
// It is plain arithmetic with no allocation and no locks: the audio callback
// runs it on its own thread, and tests run it on rendered buffers without a
// sound card.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace torvale {

inline constexpr int SYNTH_SAMPLE_RATE = 44100;  // what the game asks a device for
inline constexpr double SYNTH_LEVEL = 0.3;       // peak level, of full scale 1.0
inline constexpr double SYNTH_RAMP_MS = 4.0;     // fade in and fade out

class ToneSynth {
 public:
  explicit ToneSynth(int sampleRate = SYNTH_SAMPLE_RATE);

  // The tone to sound from the next sample on; 0 (or less) is silence.
  // A change of pitch while sounding keeps the wave's phase, so it is as
  // smooth as a fade.
  void SetTone(int hz);
  int tone() const { return hz_; }
  // Whether the last sample was silence (any fade is over).
  bool Silent() const { return level_ <= 0.0; }

  // The next samples, interleaved over `channels` (every channel the same).
  void Render(float* out, int frames, int channels = 1);
  float Next();

  int sampleRate() const { return sampleRate_; }

 private:
  int sampleRate_;
  int hz_ = 0;
  double frequency_ = 0.0;  // what the wave runs at; kept through a fade-out
  double phase_ = 0.0;      // 0..1, one period of the fundamental
  double level_ = 0.0;      // 0..1 of SYNTH_LEVEL
  double rampStep_;         // change of level per sample
};

// A tone (hz > 0) or a silence (hz = 0) held for a time.
struct ToneStep {
  int hz;
  int durationMs;
};

// The samples of a sequence of steps, mono, from a silent start. Each step
// starts at the sample nearest its start time, so long tunes do not drift.
std::vector<float> RenderToneSteps(std::span<const ToneStep> steps,
                                   int sampleRate = SYNTH_SAMPLE_RATE);

// A mono 16-bit PCM WAV file in memory, and on disk (false when it cannot
// be written).
std::vector<std::uint8_t> EncodeWav(std::span<const float> samples,
                                    int sampleRate = SYNTH_SAMPLE_RATE);
bool WriteWavFile(const std::string& path, std::span<const float> samples,
                  int sampleRate = SYNTH_SAMPLE_RATE);

}  // namespace torvale

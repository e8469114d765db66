// ToneSynth: speaker tones as samples, and the WAV files tests listen to.
#include "platform/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace torvale {

namespace {

// Odd harmonics of a square wave at 1/n of the fundamental. Four are enough
// for the buzz of a speaker and stay far below half the sample rate even for
// the highest note of the game.
constexpr int HARMONICS[] = {1, 3, 5, 7};

double Wave(double phase) {
  double wave = 0.0;
  for (int n : HARMONICS)
    wave += std::sin(2.0 * std::numbers::pi * n * phase) / n;
  return wave;
}

// The wave's own peak, so that SYNTH_LEVEL is the loudest sample.
const double WAVE_PEAK = [] {
  double peak = 0.0;
  for (int i = 0; i < 4096; ++i)
    peak = std::max(peak, Wave(i / 4096.0));
  return peak;
}();

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : SYNTH_SAMPLE_RATE),
      rampStep_(1000.0 / (SYNTH_RAMP_MS * sampleRate_)) {}

void ToneSynth::SetTone(int hz) {
  hz_ = hz > 0 ? hz : 0;
  // A fade-out keeps the old pitch; anything else takes the new one at once.
  if (hz_ > 0) frequency_ = hz_;
}

float ToneSynth::Next() {
  const double target = hz_ > 0 ? 1.0 : 0.0;
  if (level_ < target) {
    level_ = std::min(target, level_ + rampStep_);
  } else if (level_ > target) {
    level_ = std::max(target, level_ - rampStep_);
  }
  if (level_ <= 0.0) {
    phase_ = 0.0;  // every note starts on a rising zero crossing
    return 0.0F;
  }

  const double wave = Wave(phase_);
  phase_ += frequency_ / sampleRate_;
  phase_ -= std::floor(phase_);
  return static_cast<float>(SYNTH_LEVEL * level_ * wave / WAVE_PEAK);
}

void ToneSynth::Render(float* out, int frames, int channels) {
  for (int i = 0; i < frames; ++i) {
    const float sample = Next();
    for (int ch = 0; ch < channels; ++ch)
      *out++ = sample;
  }
}

std::vector<float> RenderToneSteps(std::span<const ToneStep> steps, int sampleRate) {
  ToneSynth synth(sampleRate);
  std::vector<float> samples;
  std::int64_t elapsedMs = 0;
  for (const ToneStep& step : steps) {
    const std::int64_t from = elapsedMs * synth.sampleRate() / 1000;
    elapsedMs += std::max(0, step.durationMs);
    const std::int64_t to = elapsedMs * synth.sampleRate() / 1000;
    synth.SetTone(step.hz);
    const std::size_t start = samples.size();
    samples.resize(static_cast<std::size_t>(to));
    synth.Render(samples.data() + start, static_cast<int>(to - from));
  }
  return samples;
}

std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int sampleRate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutLittleEndian(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLittleEndian(out, 16, 4);  // size of the format block
  PutLittleEndian(out, 1, 2);   // PCM
  PutLittleEndian(out, 1, 2);   // mono
  PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes a second
  PutLittleEndian(out, 2, 2);                                           // bytes a frame
  PutLittleEndian(out, 16, 2);                                          // bits a sample
  PutTag(out, "data");
  PutLittleEndian(out, dataBytes, 4);
  for (float s : samples) {
    const double clipped = std::clamp(static_cast<double>(s), -1.0, 1.0);
    const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0));
    PutLittleEndian(out, static_cast<std::uint16_t>(value), 2);
  }
  return out;
}

bool WriteWavFile(const std::string& path, std::span<const float> samples, int sampleRate) {
  const std::vector<std::uint8_t> bytes = EncodeWav(samples, sampleRate);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace torvale

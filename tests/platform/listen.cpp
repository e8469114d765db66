// Listening to a recording: notes, pitches, and recorded WAV files.
#include "platform/listen.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace torvale::testing {

// Turns recorded samples into notes that a test can measure. ReadRecording loads a WAV file,
// keeping the first channel, and Listen cuts the samples into notes wherever there is silence and
// finds each pitch from the rising zero crossings. Power then takes one of those notes and tells
// how strongly a given frequency sounds in it, using the sample range that Listen stored.
std::vector<Heard> Listen(const Recording& recording) {
  const auto& s = recording.samples;
  const double msPerSample = 1000.0 / recording.sampleRate;
  const std::size_t gap = static_cast<std::size_t>(recording.sampleRate / 500);
  const std::size_t margin = static_cast<std::size_t>(recording.sampleRate / 100);
  std::vector<Heard> notes;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0.0F)
      ++i;
    if (i == s.size()) break;
    const std::size_t from = i;
    std::size_t last = i;
    while (i < s.size() && i - last < gap) {
      if (s[i] != 0.0F) last = i;
      ++i;
    }
    const std::size_t to = last + 1;
    std::vector<double> rising;
    for (std::size_t j = from + margin; j + 1 + margin < to; ++j)
      if (s[j] < 0.0F && s[j + 1] >= 0.0F) rising.push_back(j + (-s[j]) / (s[j + 1] - s[j]));
    double hz = 0;
    if (rising.size() >= 2)
      hz = (rising.size() - 1) * recording.sampleRate / (rising.back() - rising.front());
    notes.push_back({from * msPerSample, (to - from) * msPerSample, hz, from, to});
  }
  return notes;
}

// This is the Goertzel algorithm: a two-term recurrence over the note, then the squared magnitude
// at hz. The result is not divided by the length, so a longer note gives a larger figure.
double Power(const Recording& recording, const Heard& note, double hz) {
  const double w = 2 * std::numbers::pi * hz / recording.sampleRate;
  double s1 = 0, s2 = 0;
  for (std::size_t j = note.from; j < note.to; ++j) {
    const double s0 = recording.samples[j] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

namespace {

// Starts from the last byte, the most significant: 44 AC becomes 0xAC44, or 44100. The caller must
// make sure that the bytes exist.
std::uint32_t LittleEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// The length is tested first, so a short file is not read past its end.
bool Tagged(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

// On failure the recording is empty and why holds the reason; on success why is left as it was.
Recording ReadRecording(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open " + path;
    return {};
  }
  const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
  if (!Tagged(b, 0, "RIFF") || !Tagged(b, 8, "WAVE")) {
    why = path + " is not a WAV file";
    return {};
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::size_t size = LittleEndian(b, at + 4, 4);
    if (Tagged(b, at, "fmt ") && at + 24 <= b.size()) {
      format = static_cast<int>(LittleEndian(b, at + 8, 2));
      channels = static_cast<int>(LittleEndian(b, at + 10, 2));
      rate = static_cast<int>(LittleEndian(b, at + 12, 4));
      bits = static_cast<int>(LittleEndian(b, at + 22, 2));
    } else if (Tagged(b, at, "data")) {
      break;
    }
    // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (!Tagged(b, at, "data") || channels < 1 || rate < 1) {
    why = path + " has no format or no samples";
    return {};
  }
  // ALSA's file recorder labels float samples as integer PCM of 32 bits;
  // the end-to-end recorder is set up to write float, so 32 bits is float.
  const bool isFloat = bits == 32 && (format == 3 || format == 1);
  if (!isFloat && !(bits == 16 && format == 1)) {
    why = path + ": samples of format " + std::to_string(format) + ", " + std::to_string(bits) +
          " bits, are not read here";
    return {};
  }
  Recording recording;
  recording.sampleRate = rate;
  // One sample for every channel: 16-bit stereo takes 4 bytes. The loop reads the first channel of
  // each frame and drops an incomplete frame at the end.
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
  for (std::size_t f = at + 8; f + frameBytes <= b.size(); f += frameBytes) {
    if (isFloat) {
      const std::uint32_t word = LittleEndian(b, f, 4);
      float sample;
      // Copies the bits unchanged; a cast would convert the integer's value instead.
      std::memcpy(&sample, &word, sizeof sample);
      recording.samples.push_back(sample);
    } else {
      recording.samples.push_back(static_cast<std::int16_t>(LittleEndian(b, f, 2)) / 32767.0F);
    }
  }
  return recording;
}

}  // namespace torvale::testing

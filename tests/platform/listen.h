// Listening to a recording as a player would: where each note starts, how
// long it sounds and at what pitch. The tone synthesiser's tests listen to
// rendered samples; the end-to-end sound test listens to what the installed
// game sent to a sound server.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace torvale::testing {

// Mono samples at a rate; full scale is 1.0.
struct Recording {
  int sampleRate = 0;
  std::vector<float> samples;
};

struct Heard {
  double startMs;
  double lengthMs;
  double hz;
  std::size_t from;  // samples [from, to) of the recording
  std::size_t to;
};

// The notes of a recording: runs of sound separated by at least 2 ms of
// silence, each with its pitch from the rising zero crossings of its steady
// middle (10 ms in from either end, past the fades).
std::vector<Heard> Listen(const Recording& recording);

// The strength of one frequency over a note (Goertzel).
double Power(const Recording& recording, const Heard& note, double hz);

// A recorded WAV file: 16-bit integer or 32-bit float samples, any number
// of channels, of which the first is kept. The sizes in the header are not
// trusted, since a recorder that was stopped may not have written them:
// the samples run to the end of the file. An empty rate and `why` set when
// the file cannot be read as such.
Recording ReadRecording(const std::string& path, std::string& why);

}  // namespace torvale::testing

// torvale-race-sound-check RECORDING.wav
//
// Listens to a recording of what the game played through its speaker from
// the start of a run to past the flag, and says, one line each, whether it
// holds the bugle call and the flag tone note for note: pitch, length, the
// tune's rhythm, and the pause before the flag. Lines start with "pass",
// "fail" or "info"; the exit code is 0 only when nothing failed, 2 when
// the recording cannot be read. The end-to-end sound test runs it.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "platform/listen.h"
#include "platform/race_sounds.h"
#include "platform/tone_synth.h"

namespace {

using namespace torvale;
using namespace torvale::testing;

// The synthesiser counts pitch exactly, so a recording of the samples the
// game made gives it back to a few thousandths of a hertz; a note off by a
// rounding (261.63 for 262) is 0.37 Hz away.
constexpr double PITCH_TOLERANCE_HZ = 0.01;

// The speaker plays each change of tone at the frame the game's clock
// meant it for, a fixed delay behind the game, so a note's length and the
// distance between two notes' starts come out to the frame, however late
// the game's thread woke from its waits (up to the delay). What is left is
// the grain at which changes land: the greatest common divisor of the
// distances between note starts, a frame or so where changes are placed to
// the frame, and the audio buffer where a speaker takes them at a buffer's
// start (then a note's start and stop each land up to a buffer late). So a
// length or a distance is right to two grains, and 5 ms over for the
// listener's edges and a game thread a little later than the delay.
// A grain over LARGEST_BUFFER_MS would be heard: the tone changes would
// come late.
constexpr double BUFFERS_OF_TOLERANCE = 2;
constexpr double BUSY_MACHINE_MS = 5;
constexpr double LARGEST_BUFFER_MS = 10.0;

// A note sounds from its start until its stop has faded out.
constexpr double FADE_MS = SYNTH_RAMP_MS;

// From the end of the bugle call's last pause to the flag tone, the start
// sequence waits: the call delay, the commentary (call delay and 250 ms),
// 1 s, eight horses loaded at 800 ms each, the commentary again, 1.5 s.
constexpr double CALL_DELAY_MS = 2000;
constexpr double BUGLE_TO_FLAG_MS =
    CALL_DELAY_MS + (CALL_DELAY_MS + 250) + 1000 + 8 * 800 + (CALL_DELAY_MS + 250) + 1500;
// Drawing the screen between the waits takes a little time of its own.
constexpr double PACING_TOLERANCE_MS = 150;

// The highest note of the game steps by about a third of the level from
// one sample to the next; a note cut off or started without its fade jumps
// by up to the whole level.
constexpr double CLICK = 0.5 * SYNTH_LEVEL;

int failures = 0;

void Verdict(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "pass" : "fail", what.c_str());
  if (!ok) ++failures;
}

std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

double timingToleranceMs = 0;

void CheckNote(const std::string& name, const Heard& heard, const ExpectedNote& expected) {
  Verdict(std::fabs(heard.hz - expected.hz) <= PITCH_TOLERANCE_HZ,
          Format("%s: %.4f Hz (%d)", name.c_str(), heard.hz, expected.hz));
  const double length = expected.onMs + FADE_MS;
  Verdict(std::fabs(heard.lengthMs - length) <= timingToleranceMs,
          Format("%s: sounds %.1f ms (%d and a %.0f ms fade)", name.c_str(), heard.lengthMs,
                 expected.onMs, FADE_MS));
}

// The grain at which tone changes land, in frames, from where the notes
// start.
std::size_t BufferFrames(const std::vector<Heard>& notes) {
  std::size_t frames = 0;
  for (const Heard& n : notes)
    frames = std::gcd(frames, n.from - notes[0].from);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RECORDING.wav\n", argv[0]);
    return 2;
  }
  std::string why;
  const Recording recording = ReadRecording(argv[1], why);
  if (recording.sampleRate == 0) {
    std::printf("fail the recording: %s\n", why.c_str());
    return 2;
  }
  const std::vector<Heard> notes = Listen(recording);
  std::printf("info %zu samples at %d Hz, %.2f s; %zu notes\n", recording.samples.size(),
              recording.sampleRate, recording.samples.size() / double(recording.sampleRate),
              notes.size());
  for (const Heard& n : notes)
    std::printf("info heard %8.4f Hz for %7.2f ms from %9.2f ms\n", n.hz, n.lengthMs, n.startMs);

  const std::size_t bugle = std::size(BUGLE_CALL_NOTES);
  Verdict(notes.size() == bugle + 1,
          Format("%zu notes heard: the bugle call's %zu and the flag tone", notes.size(), bugle));
  if (notes.size() != bugle + 1) return 1;

  const std::size_t buffer = BufferFrames(notes);
  const double bufferMs = buffer * 1000.0 / recording.sampleRate;
  Verdict(buffer > 0 && bufferMs <= LARGEST_BUFFER_MS,
          Format("tone changes are taken every %zu frames (%.2f ms)", buffer, bufferMs));
  timingToleranceMs = BUFFERS_OF_TOLERANCE * bufferMs + BUSY_MACHINE_MS;

  // Silence first: the speaker plays from the start of the run, before
  // the tune, so that the first note starts on a device already running.
  Verdict(notes[0].startMs >= 1000,
          Format("the recording starts with %.0f ms of silence before the tune", notes[0].startMs));

  for (std::size_t i = 0; i < bugle; ++i) {
    const ExpectedNote& expected = BUGLE_CALL_NOTES[i];
    const std::string name = Format("bugle note %zu", i + 1);
    CheckNote(name, notes[i], expected);
    if (i + 1 < bugle) {
      const double next = notes[i + 1].startMs - notes[i].startMs;
      Verdict(std::fabs(next - (expected.onMs + expected.offMs)) <= timingToleranceMs,
              Format("%s: the next starts %.1f ms later (%d + %d)", name.c_str(), next,
                     expected.onMs, expected.offMs));
    }
  }

  const Heard& flag = notes[bugle];
  CheckNote("the flag tone", flag, FLAG_TONE);
  // The file holds the game's samples at the pace the sound server took
  // them: a recorder that did not keep time would squeeze this pause.
  const ExpectedNote& last = BUGLE_CALL_NOTES[bugle - 1];
  const double pause = flag.startMs - (notes[bugle - 1].startMs + last.onMs + last.offMs);
  Verdict(std::fabs(pause - BUGLE_TO_FLAG_MS) <= PACING_TOLERANCE_MS,
          Format("the flag tone starts %.0f ms after the bugle call's end (%.0f)", pause,
                 BUGLE_TO_FLAG_MS));

  double largest = 0;
  for (std::size_t j = 1; j < recording.samples.size(); ++j)
    largest = std::fmax(largest, std::fabs(recording.samples[j] - recording.samples[j - 1]));
  Verdict(largest < CLICK, Format("no clicks: the largest step is %.3f of full scale", largest));
  return failures == 0 ? 0 : 1;
}

// The tone synthesiser, heard through a WAV file: the bugle call and the
// flag tone as the race screen sends them to the speaker, measured note by
// note, and the wave itself (level, clicks, pitch changes).
#include "platform/tone_synth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "platform/listen.h"
#include "platform/race_sounds.h"
#include "race/race_internal.h"
#include "support/test_support.h"
#include "tote/tote.h"

namespace torvale {
namespace {

using testing::BUGLE_CALL_NOTES;
using testing::FLAG_TONE;
using testing::Heard;
using testing::Listen;
using testing::MakeGameState;
using testing::Power;
using testing::ScreenTest;

// --- Listening to a WAV file ------------------------------------------------

using Wav = testing::Recording;

std::uint32_t LittleEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

// Reads back exactly the mono 16-bit layout the game writes.
Wav DecodeWav(const std::vector<std::uint8_t>& b) {
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(LittleEndian(b, 4, 4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(LittleEndian(b, 16, 4), 16U);
  EXPECT_EQ(LittleEndian(b, 20, 2), 1U);  // PCM
  EXPECT_EQ(LittleEndian(b, 22, 2), 1U);  // mono
  Wav wav;
  wav.sampleRate = static_cast<int>(LittleEndian(b, 24, 4));
  EXPECT_EQ(LittleEndian(b, 28, 4), static_cast<std::uint32_t>(wav.sampleRate) * 2);
  EXPECT_EQ(LittleEndian(b, 32, 2), 2U);
  EXPECT_EQ(LittleEndian(b, 34, 2), 16U);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  const std::uint32_t dataBytes = LittleEndian(b, 40, 4);
  EXPECT_EQ(dataBytes, b.size() - 44);
  for (std::size_t i = 44; i + 1 < b.size(); i += 2)
    wav.samples.push_back(static_cast<std::int16_t>(LittleEndian(b, i, 2)) / 32767.0F);
  return wav;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double LargestStep(const std::vector<float>& s) {
  double largest = 0;
  for (std::size_t j = 1; j < s.size(); ++j)
    largest = std::max(largest, static_cast<double>(std::fabs(s[j] - s[j - 1])));
  return largest;
}

// What the speaker was told, as steps of tone and silence up to the end of
// the run.
std::vector<ToneStep> StepsFrom(const VirtualConsole& screen) {
  std::vector<ToneStep> steps;
  std::int64_t at = 0;
  int hz = 0;
  for (const ToneEvent& e : screen.tones()) {
    steps.push_back({hz, static_cast<int>(e.atMs - at)});
    at = e.atMs;
    hz = e.hz;
  }
  steps.push_back({hz, static_cast<int>(screen.clockMs() - at)});
  return steps;
}

Wav ThroughAFile(const std::vector<float>& samples, const char* name) {
  const auto path = std::filesystem::temp_directory_path() /
                    (std::string("torvale-") + name + "-" + std::to_string(::getpid()) + ".wav");
  EXPECT_TRUE(WriteWavFile(path.string(), samples));
  Wav wav = DecodeWav(ReadFile(path));
  std::filesystem::remove(path);
  return wav;
}

// The steepest the highest note of the game ever gets is about a third of
// the level from one sample to the next; a note cut off or started without a
// ramp jumps by up to the whole level.
constexpr double CLICK = 0.5 * SYNTH_LEVEL;

// The ramps make a note up to a few milliseconds longer than its tone.
constexpr double LENGTH_SLACK_MS = SYNTH_RAMP_MS + 1.5;

// --- The race's sounds ---------------------------------------------------------

TEST(RaceSound, BugleCallSoundsNoteByNote) {
  ScreenTest st;
  GameState gs = MakeGameState();
  PlayBugleCall(gs, gs.screen);
  const Wav wav = ThroughAFile(RenderToneSteps(StepsFrom(st.screen)), "bugle");
  ASSERT_EQ(wav.sampleRate, SYNTH_SAMPLE_RATE);
  EXPECT_NEAR(wav.samples.size() * 1000.0 / wav.sampleRate, st.screen.clockMs(), 0.1);

  const std::vector<Heard> notes = Listen(wav);
  ASSERT_EQ(notes.size(), std::size(BUGLE_CALL_NOTES));
  double at = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "note " << i + 1);
    EXPECT_NEAR(notes[i].startMs, at, 1.0);
    EXPECT_NEAR(notes[i].lengthMs, BUGLE_CALL_NOTES[i].onMs, LENGTH_SLACK_MS);
    EXPECT_GE(notes[i].lengthMs, BUGLE_CALL_NOTES[i].onMs - 1.0);
    EXPECT_NEAR(notes[i].hz, BUGLE_CALL_NOTES[i].hz, 0.5);
    // And it is that note, not its neighbour in the tune's scale.
    for (int other : {262, 349, 440, 523})
      if (other != BUGLE_CALL_NOTES[i].hz) {
        EXPECT_GT(Power(wav, notes[i], BUGLE_CALL_NOTES[i].hz), 20 * Power(wav, notes[i], other));
      }
    at += BUGLE_CALL_NOTES[i].onMs + BUGLE_CALL_NOTES[i].offMs;
  }
  // No clicks anywhere: the wave never jumps.
  EXPECT_LT(LargestStep(wav.samples), CLICK);
}

TEST(RaceSound, FlagToneIs235HzForOneAndAFifthSeconds) {
  ScreenTest st;
  GameState gs = MakeGameState();
  for (int h = 1; h <= FIELD_SIZE; ++h) {
    gs.winPool[h] = 100 + 20 * h;
    gs.toteRating[h] = 40;
  }
  gs.winPoolNet = 1520 * gs.wpsPayoutRate;
  gs.bettingClosed = 1;
  RunStartSequence(gs, gs, gs, gs, gs.screen);

  const Wav wav = ThroughAFile(RenderToneSteps(StepsFrom(st.screen)), "flag");
  const std::vector<Heard> notes = Listen(wav);
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_NEAR(notes[0].hz, FLAG_TONE.hz, 0.5);
  EXPECT_NEAR(notes[0].lengthMs, FLAG_TONE.onMs, LENGTH_SLACK_MS);
  EXPECT_NEAR(notes[0].startMs, st.screen.tones()[0].atMs, 1.0);
  EXPECT_GT(Power(wav, notes[0], FLAG_TONE.hz), 20 * Power(wav, notes[0], 262));
}

// --- The wave ---------------------------------------------------------------

TEST(ToneSynth, LevelIsAudibleAndNeverClips) {
  const std::vector<ToneStep> steps = {{523, 300}, {0, 20}};
  const std::vector<float> s = RenderToneSteps(steps);
  float peak = 0;
  for (float v : s)
    peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.8 * SYNTH_LEVEL);
  EXPECT_LE(peak, SYNTH_LEVEL * 1.001);
  EXPECT_EQ(s.back(), 0.0F);  // faded out within the 20 ms
}

TEST(ToneSynth, PitchChangeWithoutStopKeepsTheWaveWhole) {
  const std::vector<ToneStep> steps = {{262, 200}, {349, 200}, {0, 50}};
  Wav wav{SYNTH_SAMPLE_RATE, RenderToneSteps(steps)};
  EXPECT_LT(LargestStep(wav.samples), CLICK);
  const std::vector<Heard> notes = Listen(wav);
  ASSERT_EQ(notes.size(), 1U);  // one sound, no gap between the two pitches
  Heard first = notes[0], second = notes[0];
  first.to = first.from + static_cast<std::size_t>(0.19 * SYNTH_SAMPLE_RATE);
  second.from = first.from + static_cast<std::size_t>(0.21 * SYNTH_SAMPLE_RATE);
  EXPECT_GT(Power(wav, first, 262), 20 * Power(wav, first, 349));
  EXPECT_GT(Power(wav, second, 349), 20 * Power(wav, second, 262));
}

TEST(ToneSynth, PitchHoldsAtAnySampleRate) {
  for (int rate : {22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<ToneStep> steps = {{0, 10}, {440, 500}, {0, 10}};
    const std::vector<Heard> notes = Listen({rate, RenderToneSteps(steps, rate)});
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_NEAR(notes[0].hz, 440, 0.5);
    EXPECT_NEAR(notes[0].startMs, 10, 0.5);
    EXPECT_NEAR(notes[0].lengthMs, 500, LENGTH_SLACK_MS);
  }
}

TEST(ToneSynth, StereoCarriesTheSameWaveOnBothChannels) {
  ToneSynth mono, stereo;
  mono.SetTone(440);
  stereo.SetTone(440);
  std::vector<float> m(256), s(512);
  mono.Render(m.data(), 256);
  stereo.Render(s.data(), 256, 2);
  for (std::size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(s[2 * i], m[i]);
    EXPECT_EQ(s[2 * i + 1], m[i]);
  }
}

TEST(Wav, SamplesAreClippedAndRounded) {
  const std::vector<float> s = {0.0F, 0.5F, -0.5F, 1.5F, -2.0F};
  const std::vector<std::uint8_t> b = EncodeWav(s, 8000);
  ASSERT_EQ(b.size(), 44U + 10U);
  EXPECT_EQ(LittleEndian(b, 24, 4), 8000U);
  const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(static_cast<std::int16_t>(LittleEndian(b, 44 + 2 * i, 2)), expected[i]) << i;
}

}  // namespace
}  // namespace torvale

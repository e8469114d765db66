// The speaker's schedule without a device: a callback loop on a clock of its
// own, the game pushing a tune's changes stamped with their meant times and
// waking late on some of them, and the rendered frames compared sample for
// sample with the synthesiser changing tone at the frames the tune means.
#include "platform/tone_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace torvale {
namespace schedule_test {

using std::chrono::milliseconds;

// 48 frames a millisecond: a meant time in whole milliseconds falls on a
// whole frame.
constexpr int RATE = 48000;
constexpr int FRAMES_PER_MS = RATE / 1000;

struct Change {
  int hz;
  int meantMs;
};

// The start of the bugle call: tone, stop, tone, stop... from 100 ms on.
std::vector<Change> Tune() {
  const int notes[][3] = {{262, 175, 15},  {349, 175, 15},  {440, 175, 100}, {523, 175, 175},
                          {523, 125, 125}, {523, 225, 100}, {440, 175, 175}, {440, 125, 125}};
  std::vector<Change> tune;
  int at = 100;
  for (const auto& note : notes) {
    tune.push_back({note[0], at});
    at += note[1];
    tune.push_back({0, at});
    at += note[2];
  }
  return tune;
}

// Where a change is expected to be heard.
enum class Heard {
  OnTimeline,  // SCHEDULE_DELAY_MS after its meant time, by the callback's clock
  AtPickup,    // at once, at the start of the first buffer after it came
  AfterLate,   // as far from the last AtPickup change as their meant times are
};

struct Case {
  std::string name;
  std::vector<int> lateMs;   // the game's lateness pushing each change (0 past the end)
  std::vector<Heard> heard;  // where each is heard (OnTimeline past the end)
  int bufferFrames = 480;
  int jitterMs = 0;  // the callback's clock running early and late by up to this
  int dryAtMs = -1;  // the stream runs dry at this time...
  int dryForMs = 0;  // ...for this long: its frames fall behind the clock
};

SoundClock::time_point At(double ms) {
  return SoundClock::time_point{} + std::chrono::duration_cast<SoundClock::duration>(
                                        std::chrono::duration<double, std::milli>(ms));
}

// The frames a fake callback loop renders, and where each change came.
struct Rendered {
  std::vector<float> samples;
  std::vector<std::int64_t> pickupFrame;  // the first buffer after each push
};

Rendered RunCallbackLoop(const Case& c, const std::vector<Change>& tune, ToneSchedule& schedule) {
  Rendered r;
  std::vector<double> pushAt;
  double last = 0;
  for (std::size_t k = 0; k < tune.size(); ++k) {
    const int late = k < c.lateMs.size() ? c.lateMs[k] : 0;
    last = std::max(last, static_cast<double>(tune[k].meantMs + late));
    pushAt.push_back(last);
  }
  const double endMs = tune.back().meantMs + SCHEDULE_DELAY_MS + 200.0;
  std::size_t pushed = 0;
  double dryMs = 0;  // the clock's lead over the frames
  bool started = false;
  for (int i = 0;; ++i) {
    const std::int64_t frame = static_cast<std::int64_t>(i) * c.bufferFrames;
    double clockMs = static_cast<double>(frame) / FRAMES_PER_MS + dryMs;
    if (c.dryAtMs >= 0 && dryMs == 0 && clockMs >= c.dryAtMs) {
      dryMs = c.dryForMs;
      clockMs += dryMs;
    }
    if (clockMs > endMs + dryMs) break;
    while (pushed < tune.size() && pushAt[pushed] <= clockMs) {
      if (!schedule.Push(tune[pushed].hz, At(tune[pushed].meantMs)))
        ADD_FAILURE() << "change " << pushed << " refused";
      r.pickupFrame.push_back(frame);
      ++pushed;
      started = true;
    }
    // The callback's clock jitters once the tune is under way (the first
    // change's place is then where the reference expects it).
    const double jitter = started && r.pickupFrame.front() != frame
                              ? ((i * 7) % (2 * c.jitterMs + 1)) - c.jitterMs
                              : 0;
    r.samples.resize(r.samples.size() + static_cast<std::size_t>(c.bufferFrames));
    schedule.Render(r.samples.data() + frame, c.bufferFrames, 1, At(clockMs + jitter));
  }
  return r;
}

// The synthesiser changing tone at exactly the frames given.
std::vector<float> Reference(const std::vector<Change>& tune,
                             const std::vector<std::int64_t>& frames, std::size_t length) {
  ToneSynth synth(RATE);
  std::vector<float> out(length);
  std::int64_t at = 0;
  for (std::size_t k = 0; k < tune.size(); ++k) {
    synth.Render(out.data() + at, static_cast<int>(frames[k] - at));
    at = frames[k];
    synth.SetTone(tune[k].hz);
  }
  synth.Render(out.data() + at, static_cast<int>(static_cast<std::int64_t>(length) - at));
  return out;
}

// The `late`-th change heard at once, those after it (up to `until`) at
// their distances from it.
std::vector<Heard> AtPickupThenAfterLate(std::size_t late, std::size_t until = 16) {
  std::vector<Heard> heard(late, Heard::OnTimeline);
  heard.push_back(Heard::AtPickup);
  heard.resize(until, Heard::AfterLate);
  return heard;
}

TEST(ToneSchedule, EveryChangeIsHeardAtTheFrameItsMeantTimeFallsOn) {
  using enum Heard;
  const std::vector<Case> cases = {
      {"on time", {}, {}},
      {"late by up to 140 ms on some changes",
       {0, 140, 0, 90, 35, 0, 120, 140, 0, 0, 75, 10, 140},
       {}},
      {"late on every change", std::vector<int>(16, 130), {}},
      {"buffers of an odd size", {0, 60, 140, 0, 20}, {}, 509},
      {"a callback whose clock jitters", {0, 100, 20, 140, 0, 45}, {}, 480, 6},
      // Later than the delay: heard at once, the note before it longer; the
      // rest of the run follows the late change (the game catching up on
      // its clock pushes the next ones at once), its rhythm whole.
      {"a change later than the delay", {0, 0, 0, 260}, AtPickupThenAfterLate(3)},
      {"a change a little later than the delay",
       {0, 0, 0, 0, 0, SCHEDULE_DELAY_MS + 15},
       AtPickupThenAfterLate(5)},
      // The stream ran dry for 100 ms between two notes: its frames fell
      // behind the clock, and the changes after it are heard the delay
      // after their meant times again, not 100 ms later still.
      {"a stream that ran dry", {}, {}, 480, 0, 1550, 100},
      // ... and after a late change: the run that followed it starts again
      // on the tune's timeline.
      {"a stream that ran dry after a late change",
       {0, 0, 0, 200},
       AtPickupThenAfterLate(3, 12),
       480,
       0,
       1790,
       50},
  };
  const std::vector<Change> tune = Tune();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToneSchedule schedule(RATE);
    const Rendered r = RunCallbackLoop(c, tune, schedule);
    ASSERT_EQ(r.pickupFrame.size(), tune.size());
    std::vector<std::int64_t> expected;
    std::int64_t lateFrame = 0;
    int lateMeant = 0;
    for (std::size_t k = 0; k < tune.size(); ++k) {
      const Heard where = k < c.heard.size() ? c.heard[k] : OnTimeline;
      const int meant = tune[k].meantMs;
      if (where == AtPickup) {
        expected.push_back(r.pickupFrame[k]);
        lateFrame = r.pickupFrame[k];
        lateMeant = meant;
      } else if (where == AfterLate) {
        expected.push_back(lateFrame +
                           static_cast<std::int64_t>(meant - lateMeant) * FRAMES_PER_MS);
      } else {
        // The frame the callback's clock shows at the meant time and the
        // delay: behind it by the time the stream was dry.
        const int heardMs = meant + SCHEDULE_DELAY_MS;
        const int dry = c.dryAtMs >= 0 && heardMs >= c.dryAtMs ? c.dryForMs : 0;
        expected.push_back(static_cast<std::int64_t>(heardMs - dry) * FRAMES_PER_MS);
      }
    }
    const std::vector<float> reference = Reference(tune, expected, r.samples.size());
    const auto differ = std::mismatch(r.samples.begin(), r.samples.end(), reference.begin());
    EXPECT_EQ(differ.first, r.samples.end())
        << "the first frame that differs: " << (differ.first - r.samples.begin());
    EXPECT_EQ(schedule.HeardOut(), schedule.Pushed());
  }
}

TEST(ToneSchedule, IsHeardOutOnlyOnceTheLastChangeHasPlayedAndFaded) {
  ToneSchedule schedule(RATE);
  std::vector<float> buffer(FRAMES_PER_MS);
  double ms = 0;
  auto render = [&] {
    schedule.Render(buffer.data(), FRAMES_PER_MS, 1, At(ms));
    ms += 1;
  };
  render();
  EXPECT_EQ(schedule.HeardOut(), schedule.Pushed());  // nothing asked, nothing owed

  ASSERT_TRUE(schedule.Push(440, At(ms)));
  ASSERT_TRUE(schedule.Push(0, At(ms + 100)));
  // The tone is heard from the delay on, its stop 100 ms later, and the
  // fade after it: only then is all of it out.
  const double stopHeard = ms + SCHEDULE_DELAY_MS + 100;
  while (ms < stopHeard + SYNTH_RAMP_MS - 1) {
    render();
    EXPECT_LT(schedule.HeardOut(), schedule.Pushed()) << "at " << ms << " ms";
  }
  render();
  render();
  EXPECT_EQ(schedule.HeardOut(), schedule.Pushed());
}

TEST(ToneSchedule, AFullRingRefusesAChangeUntilTheCallbackHasPlayedSome) {
  ToneSchedule schedule(RATE);
  for (std::size_t k = 0; k < SCHEDULE_CAPACITY; ++k)
    ASSERT_TRUE(schedule.Push(k % 2 == 0 ? 440 : 0, At(static_cast<double>(k))));
  EXPECT_FALSE(schedule.Push(440, At(SCHEDULE_CAPACITY)));
  EXPECT_EQ(schedule.Pushed(), SCHEDULE_CAPACITY);
  std::vector<float> buffer(FRAMES_PER_MS * 10);
  for (int ms = 0; ms <= SCHEDULE_DELAY_MS + 20; ms += 10)
    schedule.Render(buffer.data(), static_cast<int>(buffer.size()), 1, At(ms));
  EXPECT_TRUE(schedule.Push(440, At(SCHEDULE_CAPACITY)));
}

}  // namespace schedule_test
}  // namespace torvale

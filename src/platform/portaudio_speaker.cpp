// The speaker through PortAudio: the default output device plays the tone
// synthesiser from an audio callback.
//
// Machines without a sound card are common (servers, containers, a laptop
// with its audio switched off), and the audio libraries then tell stderr all
// about it, right over the game screen. So stderr is muted while the library
// starts, opens and closes, ALSA's own error reporter is silenced for the
// run, and a missing device simply leaves the speaker quiet.
#include <fcntl.h>
#include <portaudio.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/speaker.h"
#include "platform/tone_schedule.h"

#ifdef TORVALE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TORVALE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVALE_LEAK_CHECKED 1
#endif
#endif
#ifdef TORVALE_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace torvale {

namespace {

// Points fd 2 at /dev/null for the life of the object, then puts it back.
class StderrMuted {
 public:
  StderrMuted() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~StderrMuted() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  StderrMuted(const StderrMuted&) = delete;
  StderrMuted& operator=(const StderrMuted&) = delete;

 private:
  int saved_ = -1;
};

// Puts the handling and the blocking of every signal back as they were when
// the object was made. The libraries behind the audio library's device
// scan change them for their own sake: one blocks SIGPIPE in the calling
// thread, and the sound server's client sets it to be ignored when it finds
// it at its default. A blocked SIGPIPE would never reach the console's
// handler, and an ignored one would pass for a signal the player's shell
// ignores; either way the game would not end on it. No audio library
// decides how the game meets a signal.
class SignalsKept {
 public:
  SignalsKept() {
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
    for (int sig = 1; sig < NSIG; ++sig)
      kept_[sig] = ::sigaction(sig, nullptr, &saved_[sig]) == 0;
  }
  ~SignalsKept() {
    for (int sig = 1; sig < NSIG; ++sig)
      if (kept_[sig] && sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &saved_[sig], nullptr);
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }
  SignalsKept(const SignalsKept&) = delete;
  SignalsKept& operator=(const SignalsKept&) = delete;

 private:
  sigset_t mask_{};
  struct sigaction saved_[NSIG] = {};
  bool kept_[NSIG] = {};
};

// The device scan at the library's start opens every device that ALSA's
// configuration names, so ALSA loads each device's plugin and unloads it
// again. Some plugins pull in libraries (the AC-3 encoder's codecs) that
// allocate as they load and never free; once they are unloaded, a leak
// checker takes that memory for the game's. What the library allocates
// while it starts is not the game's to free, and a leak-checked build says
// so for that time only.
#ifdef TORVALE_LEAK_CHECKED
using LibraryAllocations = __lsan::ScopedDisabler;
#else
struct LibraryAllocations {};
#endif

#ifdef TORVALE_HAVE_ALSA
// ALSA reports underruns and missing cards from whatever thread it is on,
// long after start-up; none of that belongs on the screen.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() { snd_lib_error_set_handler(IgnoreAlsaError); }
#else
void SilenceAlsa() {}
#endif

// How far ahead of the device the tone is made. A device's lowest latency
// (under 9 ms through ALSA) runs dry now and then through a sound server,
// and the stream then starts again, which takes a second or more and
// swallows the notes in between. 20 ms plays steadily; the schedule places
// each change of tone at its own frame, whatever the buffers' size.
constexpr double SPEAKER_LATENCY_S = 0.020;
// How long the game waits for the device to take a change when the
// schedule is full, and for what is queued to play out at a rest: past
// that, the audio thread has stopped and nothing would come of waiting.
constexpr auto SPEAKER_PLAY_OUT_LIMIT = std::chrono::milliseconds(SCHEDULE_DELAY_MS + 500);
constexpr auto SPEAKER_POLL = std::chrono::milliseconds(2);

class PortAudioSpeaker : public Speaker {
 public:
  // The library starts at the first wake (or the first question about the
  // device), not here: its device scan takes a good part of a second on some
  // machines, and the game's title must not wait for it. A game played
  // without sound never starts it at all.
  PortAudioSpeaker() = default;

  ~PortAudioSpeaker() override {
    StderrMuted quiet;
    Close(&Pa_AbortStream);
    if (initialised_) Pa_Terminate();
  }

  PortAudioSpeaker(const PortAudioSpeaker&) = delete;
  PortAudioSpeaker& operator=(const PortAudioSpeaker&) = delete;

  void ToneAt(int hz, SoundClock::time_point meant) override {
    if (stream_ == nullptr && (hz <= 0 || !Wake())) return;
    // Full only when the audio thread has stopped taking changes; a tune
    // asks for a few within the schedule's delay.
    const auto limit = SoundClock::now() + SPEAKER_PLAY_OUT_LIMIT;
    while (!schedule_.Push(hz, meant)) {
      if (SoundClock::now() >= limit) return;
      std::this_thread::sleep_for(SPEAKER_POLL);
    }
    lastHz_ = hz;
    lastMeant_ = meant;
  }

  bool Wake() override {
    if (stream_ != nullptr) return true;
    if (Status() != SpeakerStatus::Ready) return false;
    StderrMuted quiet;
    SignalsKept signals;
    [[maybe_unused]] LibraryAllocations library;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device_);
    if (info == nullptr || !OpenStream(*info)) {
      status_ = SpeakerStatus::Failed;
      return false;
    }
    lastHz_ = 0;
    steadyFrames_.store(0, std::memory_order_relaxed);
    if (Pa_StartStream(stream_) != paNoError) {
      Close(&Pa_AbortStream);
      status_ = SpeakerStatus::Failed;
      return false;
    }
    return true;
  }

  void Rest() override {
    if (stream_ == nullptr) return;
    if (lastHz_ > 0) Stop();
    PlayOut();
    StderrMuted quiet;
    // What the device holds plays out too: the last tone's fade, then
    // silence.
    Close(&Pa_StopStream);
  }

  bool Playing() const override { return stream_ != nullptr; }

  int SteadyMs() const override {
    if (stream_ == nullptr) return 0;
    return static_cast<int>(steadyFrames_.load(std::memory_order_relaxed) * 1000 /
                            schedule_.sampleRate());
  }

  SpeakerStatus Status() const override {
    if (!libraryStarted_) StartLibrary();
    return status_;
  }

 private:
  // Starts the library and finds the default output device, once. It runs
  // on the game's thread, after the console has put in its signal handlers:
  // those are what the signals are given back as.
  void StartLibrary() const {
    libraryStarted_ = true;
    StderrMuted quiet;
    SignalsKept signals;
    [[maybe_unused]] LibraryAllocations library;
    SilenceAlsa();
    if (Pa_Initialize() != paNoError) {
      status_ = SpeakerStatus::Failed;
      return;
    }
    initialised_ = true;
    SilenceAlsa();  // in case the library put its own reporter in

    device_ = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device_ == paNoDevice ? nullptr : Pa_GetDeviceInfo(device_);
    if (info == nullptr || info->maxOutputChannels < 1) {
      status_ = SpeakerStatus::NoDevice;
      return;
    }
    status_ = SpeakerStatus::Ready;
  }

  // Waits while the audio thread plays the changes queued, those not yet
  // due too, and the fade after the last: a stream stopped before would cut
  // the last note. They are due a delay after their meant times.
  void PlayOut() {
    const auto limit = SoundClock::now() + SPEAKER_PLAY_OUT_LIMIT;
    std::this_thread::sleep_until(
        std::min(limit, lastMeant_ + std::chrono::milliseconds(SCHEDULE_DELAY_MS)));
    while (schedule_.HeardOut() != schedule_.Pushed() && SoundClock::now() < limit)
      std::this_thread::sleep_for(SPEAKER_POLL);
  }

  // Ends the stream with `end` (stop: play out what is queued; abort: drop
  // it) and closes it.
  void Close(PaError (*end)(PaStream*)) {
    if (stream_ == nullptr) return;
    end(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
  }

  // Mono where the device takes it, else the same wave on two channels; the
  // synthesiser's own rate where the device takes it, else the device's.
  bool OpenStream(const PaDeviceInfo& info) {
    const double rates[] = {static_cast<double>(SYNTH_SAMPLE_RATE), info.defaultSampleRate};
    for (int channels = 1; channels <= 2 && channels <= info.maxOutputChannels; ++channels) {
      for (double rate : rates) {
        PaStreamParameters out{};
        out.device = device_;
        out.channelCount = channels;
        out.sampleFormat = paFloat32;
        out.suggestedLatency = std::max(info.defaultLowOutputLatency, SPEAKER_LATENCY_S);
        if (Pa_OpenStream(&stream_, nullptr, &out, rate, paFramesPerBufferUnspecified, paNoFlag,
                          &PortAudioSpeaker::Fill, this) == paNoError) {
          channels_ = channels;
          schedule_.Reset(static_cast<int>(rate));
          return true;
        }
        stream_ = nullptr;
      }
    }
    return false;
  }

  // On the audio thread: no locks, no allocation; the one thing shared with
  // the game is the schedule of the changes it asked for.
  static int Fill(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags flags, void* self) {
    auto* speaker = static_cast<PortAudioSpeaker*>(self);
    // A device that ran dry starts over, and that takes a while.
    if ((flags & paOutputUnderflow) != 0)
      speaker->steadyFrames_.store(0, std::memory_order_relaxed);
    speaker->steadyFrames_.fetch_add(static_cast<long>(frames), std::memory_order_relaxed);
    speaker->schedule_.Render(static_cast<float*>(output), static_cast<int>(frames),
                              speaker->channels_, SoundClock::now());
    return paContinue;
  }

  // What the library's start found; asking for the status starts it.
  mutable bool libraryStarted_ = false;
  mutable SpeakerStatus status_ = SpeakerStatus::Failed;
  mutable bool initialised_ = false;
  mutable PaDeviceIndex device_ = paNoDevice;
  PaStream* stream_ = nullptr;
  int channels_ = 1;
  ToneSchedule schedule_;
  // The game's last change, on its own thread.
  int lastHz_ = 0;
  SoundClock::time_point lastMeant_{};
  std::atomic<long> steadyFrames_{0};  // played since the start or the last underflow
};

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() { return std::make_unique<PortAudioSpeaker>(); }

}  // namespace torvale

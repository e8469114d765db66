// The real speaker: whatever the machine has (often no sound card at all),
// opening, playing and closing it never writes a byte over the screen.
#include "platform/speaker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace torvale {
namespace {

// Sends fd 2 to a file for the life of the object.
class CapturedStderr {
 public:
  CapturedStderr()
      : path_(std::filesystem::temp_directory_path() /
              ("torvale-stderr-" + std::to_string(::getpid()))) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CapturedStderr() {
    Restore();
    std::filesystem::remove(path_);
  }
  std::string Text() {
    Restore();
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::filesystem::path path_;
  int saved_ = -1;
};

TEST(Speaker, OpensPlaysAndClosesWithoutAWordOnStderr) {
  CapturedStderr captured;
  SpeakerStatus status;
  {
    std::unique_ptr<Speaker> speaker = OpenSpeaker();
    ASSERT_NE(speaker, nullptr);
    status = speaker->Status();
    speaker->Start(440);
    speaker->Stop();
    speaker->Start(235);
    speaker->Stop();
    // Whatever the library did with stderr, it is ours again.
    EXPECT_EQ(::write(STDERR_FILENO, "still here", 10), 10);
  }
  EXPECT_EQ(captured.Text(), "still here");

#ifdef TORVALE_HAVE_PORTAUDIO
  EXPECT_NE(status, SpeakerStatus::NoLibrary);
#else
  EXPECT_EQ(status, SpeakerStatus::NoLibrary);
#endif
  const char* names[] = {"ready", "no audio library", "no output device", "refused"};
  std::printf("speaker: %s\n", names[static_cast<int>(status)]);
}

TEST(Speaker, CanBeOpenedAgain) {
  // The game opens one speaker a run, but a second one after the first has
  // gone must find the library in a fit state.
  CapturedStderr captured;
  const SpeakerStatus first = OpenSpeaker()->Status();
  const SpeakerStatus second = OpenSpeaker()->Status();
  EXPECT_EQ(first, second);
  EXPECT_EQ(captured.Text(), "");
}

// The libraries behind the audio library block SIGPIPE and set it to be
// ignored for their own sake, which would keep the console from ending the
// game on it; whatever they do while the speaker opens, the game's own
// handling and blocking of every signal is back afterwards.
TEST(Speaker, LeavesTheSignalsAsItFoundThem) {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGPIPE, &defaults, &previous), 0);
  sigset_t unblocked, before;
  sigemptyset(&unblocked);
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &unblocked, &before), 0);

  {
    CapturedStderr captured;
    std::unique_ptr<Speaker> speaker = OpenSpeaker();
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    for (int sig = 1; sig < NSIG; ++sig)
      EXPECT_EQ(sigismember(&mask, sig), 0) << "signal " << sig << " is blocked";
  }

  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGPIPE, &previous, nullptr);
}

// The library starts at the speaker's first wake, long after the console
// has put in its own handlers: those are what it finds, and what is there
// once the library has started, opened the device and closed it again.
void NoteSignal(int) {}

TEST(Speaker, StartingTheLibraryLateKeepsTheHandlersInPlace) {
  struct sigaction handler {};
  handler.sa_handler = NoteSignal;
  sigemptyset(&handler.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGPIPE, &handler, &previous), 0);
  sigset_t unblocked, before;
  sigemptyset(&unblocked);
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &unblocked, &before), 0);

  {
    CapturedStderr captured;
    std::unique_ptr<Speaker> speaker = OpenSpeaker();
    speaker->Status();
    if (speaker->Wake()) speaker->Rest();
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, &NoteSignal);
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    for (int sig = 1; sig < NSIG; ++sig)
      EXPECT_EQ(sigismember(&mask, sig), 0) << "signal " << sig << " is blocked";
    EXPECT_EQ(captured.Text(), "");
  }

  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGPIPE, &previous, nullptr);
}

#ifdef TORVALE_HAVE_PORTAUDIO
// The CPU time of the whole process (the audio thread too) over a sleep.
double CpuMsOver(int ms) {
  timespec before{}, after{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
  return (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
}

// ALSA's null device takes samples as fast as they come, so a stream left
// running on it keeps a core busy: the speaker's device runs between a
// wake and a rest and not a moment longer, and a tone wakes a resting one.
TEST(Speaker, RunsOnlyBetweenAWakeAndARest) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("torvale-alsa-null-" + std::to_string(::getpid()));
  std::ofstream(config) << "pcm.!default { type null }\n";
  const char* previous = std::getenv("ALSA_CONFIG_PATH");
  const std::string kept = previous != nullptr ? previous : "";
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  {
    CapturedStderr captured;
    std::unique_ptr<Speaker> speaker = OpenSpeaker();
    ASSERT_EQ(speaker->Status(), SpeakerStatus::Ready);
    EXPECT_FALSE(speaker->Playing());
    EXPECT_LT(CpuMsOver(300), 30.0) << "the library alone must not run";

    ASSERT_TRUE(speaker->Wake());
    EXPECT_TRUE(speaker->Playing());
    EXPECT_GT(CpuMsOver(100), 1.0) << "a woken device plays";
    speaker->Start(440);
    speaker->Stop();
    EXPECT_TRUE(speaker->Playing()) << "a tone's end is not the device's";

    speaker->Rest();
    EXPECT_FALSE(speaker->Playing());
    EXPECT_LT(CpuMsOver(300), 30.0) << "a resting device must not run";

    speaker->Start(235);
    EXPECT_TRUE(speaker->Playing()) << "a tone wakes a resting speaker";
    speaker->Rest();
    speaker->Rest();  // twice is harmless
    EXPECT_FALSE(speaker->Playing());
  }
  if (previous != nullptr)
    ::setenv("ALSA_CONFIG_PATH", kept.c_str(), 1);
  else
    ::unsetenv("ALSA_CONFIG_PATH");
  std::filesystem::remove(config);
}
#endif

}  // namespace
}  // namespace torvale

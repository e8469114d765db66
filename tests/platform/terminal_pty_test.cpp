// The terminal backend's keyboard on a real terminal: a pseudo-terminal
// whose other side this test types into, the game's console running in a
// child process on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/terminal_console.h"
#include "shell/fatal.h"

namespace torvale {
namespace {

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What the child says back once it stops reading: the keys it read before
// an X, how the console ended it (-1: it did not), and the CPU the reading
// took.
struct Report {
  int keysBeforeX;
  int interruptedWith;
  double cpuSeconds;
};

// In the child, on the terminal (not its controlling one, so that its end
// sends no hang-up signal): the console is taken over like the game's, then
// keys are read as a screen that waits for X reads them.
[[noreturn]] void ReadUntilX(const char* slaveName, int reportFd, const std::string& alsaConf) {
  ::setsid();
  const int slave = ::open(slaveName, O_RDWR | O_NOCTTY);
  const int null = ::open("/dev/null", O_WRONLY);
  if (slave < 0 || null < 0) ::_exit(10);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  // The speaker opens on a device that takes its samples and plays none.
  ::setenv("ALSA_CONFIG_PATH", alsaConf.c_str(), 1);
  Report report{0, -1, 0};
  double before = 0;
  try {
    TerminalConsole console;
    const char ready = 'r';
    if (::write(reportFd, &ready, 1) != 1) ::_exit(11);
    before = CpuSeconds();
    while (console.ReadKey() != 'x')
      ++report.keysBeforeX;
  } catch (const GameInterrupted& interrupted) {
    report.interruptedWith = interrupted.exitCode;
  } catch (...) {
    ::_exit(12);
  }
  report.cpuSeconds = CpuSeconds() - before;
  if (::write(reportFd, &report, sizeof report) != sizeof report) ::_exit(13);
  ::_exit(0);
}

// The typing side: whatever the child draws is read and thrown away, so
// that it never waits on a full terminal.
class KeyboardOnAPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::mkdtemp(folder_), nullptr);
    alsaConf_ = std::string(folder_) + "/alsa-null.conf";
    std::FILE* conf = std::fopen(alsaConf_.c_str(), "w");
    ASSERT_NE(conf, nullptr);
    std::fputs("pcm.!default { type null }\n", conf);
    std::fclose(conf);
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    const std::string slaveName = ::ptsname(master_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(master_, TIOCSWINSZ, &size);
    ASSERT_EQ(::pipe(report_), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(master_);
      ::close(report_[0]);
      ReadUntilX(slaveName.c_str(), report_[1], alsaConf_);
    }
    ::close(report_[1]);
    report_[1] = -1;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ASSERT_TRUE(Pump([this] { return ReportCame(&ready_, 1) && ready_ == 'r'; }, false))
        << "the console did not start on the terminal";
  }

  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    CloseTerminal();
    if (report_[0] >= 0) ::close(report_[0]);
    std::remove(alsaConf_.c_str());
    ::rmdir(folder_);
  }

  // Types `text` whole.
  bool Type(std::string text) {
    typing_ = std::move(text);
    return Pump([this] { return typing_.empty(); }, false);
  }
  // The child's report; with `typeX`, an X is typed every tenth of a
  // second meanwhile (one typed while a paste is still being dropped goes
  // with it).
  bool AwaitReport(bool typeX) {
    const bool came = Pump([this] { return ReportCame(&report, sizeof report); }, typeX);
    if (came) {
      int status = 0;
      ::waitpid(child_, &status, 0);
      child_ = 0;
      exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return came;
  }
  void CloseTerminal() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  Report report{-1, -1, -1};
  bool exitedCleanly = false;

 private:
  bool ReportCame(void* into, std::size_t size) {
    pollfd in = {report_[0], POLLIN, 0};
    return ::poll(&in, 1, 0) > 0 && ::read(report_[0], into, size) == static_cast<ssize_t>(size);
  }
  template <typename Done>
  bool Pump(Done done, bool typeX) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char drawn[4096];
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (master_ < 0) {
        pollfd in = {report_[0], POLLIN, 0};
        ::poll(&in, 1, 100);
        continue;
      }
      const short writing = typing_.empty() ? 0 : POLLOUT;
      pollfd fds[2] = {{master_, static_cast<short>(POLLIN | writing), 0}, {report_[0], POLLIN, 0}};
      ::poll(fds, 2, 100);
      while (::read(master_, drawn, sizeof drawn) > 0) {
      }
      if (!typing_.empty() && (fds[0].revents & POLLOUT) != 0) {
        const ssize_t n = ::write(master_, typing_.data(), typing_.size());
        if (n > 0) typing_.erase(0, static_cast<std::size_t>(n));
      }
      if (typeX && ::write(master_, "x", 1) != 1) continue;  // a full terminal: next turn
    }
    return true;
  }

  char folder_[32] = "/tmp/torvale-pty.XXXXXX";
  std::string alsaConf_;
  int master_ = -1;
  int report_[2] = {-1, -1};
  pid_t child_ = 0;
  char ready_ = 0;
  std::string typing_;
};

TEST_F(KeyboardOnAPty, AMegabytePasteIsTakenInAFewReadsAndTheNextKeyAnswered) {
  ASSERT_TRUE(Type(std::string(1 << 20, 'z'))) << "the paste was not taken";
  ASSERT_TRUE(AwaitReport(true)) << "the X after the paste was never read";
  EXPECT_TRUE(exitedCleanly);
  EXPECT_EQ(report.interruptedWith, -1);
  // Read a byte at a time and redrawn for each key, the paste took some
  // 20 s of CPU; in chunks, with what no screen can use dropped unread, a
  // few milliseconds. The band is wide for sanitizers and a loaded machine.
  EXPECT_LT(report.cpuSeconds, 1.0) << report.keysBeforeX << " keys before the X";
  EXPECT_LT(report.keysBeforeX, 1 << 16) << "the paste's keys were not dropped";
}

TEST_F(KeyboardOnAPty, TheKeyboardsEndEndsTheReadAsAnInterruptionWithoutSpinning) {
  ASSERT_TRUE(Type("ab"));
  CloseTerminal();
  ASSERT_TRUE(AwaitReport(false)) << "the console kept waiting on a terminal that is gone";
  EXPECT_TRUE(exitedCleanly);
  EXPECT_EQ(report.interruptedWith, 0);
  EXPECT_LE(report.keysBeforeX, 2);
  EXPECT_LT(report.cpuSeconds, 1.0);
}

}  // namespace
}  // namespace torvale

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
#include <cstring>
#include <string>

#include "platform/terminal_console.h"

namespace torvale {
namespace {

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What the child says back: its console is up, then the keys it read
// before the X and the CPU that reading took.
struct Report {
  int keysBeforeX;
  double cpuSeconds;
};

// In the child, on the terminal: the console is taken over like the game's,
// then keys are read as a screen that waits for X reads them.
[[noreturn]] void ReadUntilX(const char* slaveName, int reportFd, const std::string& folder) {
  ::setsid();
  const int slave = ::open(slaveName, O_RDWR);
  const int null = ::open("/dev/null", O_WRONLY);
  if (slave < 0 || null < 0) ::_exit(10);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  // The speaker opens on a device that takes its samples and plays none.
  ::setenv("ALSA_CONFIG_PATH", (folder + "/alsa-null.conf").c_str(), 1);
  try {
    TerminalConsole console;
    const char ready = 'r';
    if (::write(reportFd, &ready, 1) != 1) ::_exit(11);
    const double before = CpuSeconds();
    Report report{0, 0};
    while (console.ReadKey() != 'x')
      ++report.keysBeforeX;
    report.cpuSeconds = CpuSeconds() - before;
    if (::write(reportFd, &report, sizeof report) != sizeof report) ::_exit(12);
  } catch (...) {
    ::_exit(13);
  }
  ::_exit(0);
}

TEST(TerminalKeyboardTest, AMegabytePasteIsTakenInAFewReadsAndTheNextKeyAnswered) {
  char folder[] = "/tmp/torvale-pty.XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  {
    std::FILE* conf = std::fopen((std::string(folder) + "/alsa-null.conf").c_str(), "w");
    ASSERT_NE(conf, nullptr);
    std::fputs("pcm.!default { type null }\n", conf);
    std::fclose(conf);
  }
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slaveName = ::ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(master, TIOCSWINSZ, &size);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(master);
    ::close(report[0]);
    ReadUntilX(slaveName.c_str(), report[1], folder);
  }
  ::close(report[1]);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  // Whatever the child draws is read and thrown away, so that it never
  // waits on a full terminal, while `toType` is typed, until `done`.
  char drawn[4096];
  const auto pump = [&](auto done, std::string& toType, bool typeX) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      const short typing = toType.empty() ? 0 : POLLOUT;
      pollfd fds[2] = {{master, static_cast<short>(POLLIN | typing), 0}, {report[0], POLLIN, 0}};
      ::poll(fds, 2, 100);
      while (::read(master, drawn, sizeof drawn) > 0) {
      }
      if (!toType.empty() && (fds[0].revents & POLLOUT) != 0) {
        const ssize_t n = ::write(master, toType.data(), toType.size());
        if (n > 0) toType.erase(0, static_cast<std::size_t>(n));
      }
      // The X, again every tenth of a second: one typed while the rest of
      // the paste is still being dropped goes with it.
      if (typeX && ::write(master, "x", 1) != 1) continue;  // a full terminal: next turn
    }
    return true;
  };
  std::string nothing;
  const auto readyCame = [&] {
    char ready = 0;
    pollfd in = {report[0], POLLIN, 0};
    return ::poll(&in, 1, 0) > 0 && ::read(report[0], &ready, 1) == 1 && ready == 'r';
  };
  const bool started = pump(readyCame, nothing, false);

  std::string paste(started ? 1 << 20 : 0, 'z');
  const bool pasted = started && pump([&] { return paste.empty(); }, paste, false);
  Report got{-1, -1};
  const auto reportCame = [&] {
    pollfd in = {report[0], POLLIN, 0};
    return ::poll(&in, 1, 0) > 0 && ::read(report[0], &got, sizeof got) == sizeof got;
  };
  const bool answered = pasted && pump(reportCame, nothing, true);

  int status = 0;
  if (!answered) ::kill(child, SIGKILL);  // the child's own status then says why
  ::waitpid(child, &status, 0);
  ::close(master);
  ::close(report[0]);
  std::remove((std::string(folder) + "/alsa-null.conf").c_str());
  ::rmdir(folder);

  ASSERT_TRUE(started) << "the console did not start on the terminal (status " << status << ")";
  ASSERT_TRUE(pasted) << "the paste was not taken";
  ASSERT_TRUE(answered) << "the X after the paste was never read";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // Read a byte at a time and redrawn for each key, the paste took some
  // 20 s of CPU; in chunks, with what no screen can use dropped unread, a
  // few milliseconds. The band is wide for sanitizers and a loaded machine.
  EXPECT_LT(got.cpuSeconds, 1.0) << got.keysBeforeX << " keys before the X";
  EXPECT_LT(got.keysBeforeX, 1 << 16) << "the paste's keys were not dropped";
}

}  // namespace
}  // namespace torvale

// The signals while the game holds the terminal: a stop signal is noted and
// ends the current wait, so that the game unwinds and gives the terminal
// back; a crash signal puts the terminal's modes back and does what it
// would have done.
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

// Curses for the terminal's reset strings.
#include "platform/terminal_curses.h"

namespace torvale::signals {

// Signals that ask the game to stop: the handler only notes the signal and
// wakes whatever wait the game is in; the game then unwinds normally. These
// are all the signals whose default action ends the program without a core
// (and the two resource limits, which would dump one): any of them left to
// its default would leave the terminal raw, the cursor hidden and the game's
// screen up. A signal the player's shell set to be ignored stays ignored.
constexpr int STOP_SIGNALS[] = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2, SIGPIPE,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Signals that kill the program: the handler gives the terminal its modes
// back and lets the signal do what it would have done.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                                 SIGILL,  SIGQUIT, SIGTRAP, SIGSYS};
// Faults that happen again, with the previous handler, when ours returns.
bool IsFault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

int wakePipe[2] = {-1, -1};

// What the crash handler puts back, prepared beforehand because a handler
// may only call async-signal-safe functions.
struct termios shellModes;
int shellModesFd = -1;
char resetSequence[512];
std::size_t resetLength = 0;
// Per signal number: what was there before ours, and whether ours is in.
struct sigaction previousAction[NSIG];
bool ours[NSIG];
// Signals that were ignored when the game started, as the player's shell
// wanted (nohup, a background job). Noted before any library is loaded: an
// audio library ignores SIGPIPE for its own sake, which is no reason for
// the game to go on after a SIGPIPE sent to it.
bool ignoredAtStart[NSIG];

void NoteSignalsIgnoredAtStart() {
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now {};
    ignoredAtStart[sig] = ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
  }
}

void OnStopSignal(int sig) {
  const int savedErrno = errno;
  pendingStopSignal = sig;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void OnCrashSignal(int sig, siginfo_t* info, void*) {
  if (shellModesFd >= 0) ::tcsetattr(shellModesFd, TCSANOW, &shellModes);
  if (resetLength > 0) {
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, resetSequence, resetLength);
  }
  if (sig > 0 && sig < NSIG) ::sigaction(sig, &previousAction[sig], nullptr);
  // A fault happens again when the handler returns, now with the previous
  // handler (a sanitizer's report, or the default action); any other
  // signal is raised again, or it would be lost.
  const bool sent = info == nullptr || info->si_code <= 0;
  if (sent || !IsFault(sig)) ::raise(sig);
}

// A terminfo string for the crash handler, without its padding marks.
void AddResetString(const char* capability) {
  const char* s = tigetstr(capability);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  for (; *s != '\0' && resetLength < sizeof resetSequence; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* close = std::strchr(s, '>');
      if (close != nullptr) {
        s = close;
        continue;
      }
    }
    resetSequence[resetLength++] = *s;
  }
}

// The signal mask the game found; what it unblocks is blocked again when
// it gives the terminal back.
sigset_t maskBefore;
bool maskSaved = false;

void TakeSignal(int sig, const struct sigaction& action, sigset_t& taken) {
  if (sig <= 0 || sig >= NSIG || ours[sig]) return;
  if (::sigaction(sig, nullptr, &previousAction[sig]) != 0) return;
  if (ignoredAtStart[sig]) return;
  if (::sigaction(sig, &action, nullptr) == 0) {
    ours[sig] = true;
    sigaddset(&taken, sig);
  }
}

void InstallSignalHandlers() {
  if (wakePipe[0] < 0) {
    if (::pipe(wakePipe) == 0) {
      for (int fd : wakePipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      }
    } else {
      wakePipe[0] = wakePipe[1] = -1;  // waits still end on EINTR
    }
  }
  pendingStopSignal = 0;
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = 0;  // no SA_RESTART: a signal ends a wait at once
  sigset_t taken;
  sigemptyset(&taken);
  for (int sig : STOP_SIGNALS)
    TakeSignal(sig, stop, taken);
#ifdef SIGRTMIN
  // The real-time signals end the program by default too.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    TakeSignal(sig, stop, taken);
#endif
  struct sigaction crash {};
  crash.sa_sigaction = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (int sig : CRASH_SIGNALS)
    TakeSignal(sig, crash, taken);
  // A library may leave a signal blocked (with the sound output open,
  // SIGPIPE has been found so): one of ours that stayed blocked would wait,
  // unseen, for as long as the game runs.
  maskSaved = ::pthread_sigmask(SIG_UNBLOCK, &taken, &maskBefore) == 0;
}

void RemoveSignalHandlers() {
  if (maskSaved) ::pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
  maskSaved = false;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!ours[sig]) continue;
    ::sigaction(sig, &previousAction[sig], nullptr);
    ours[sig] = false;
  }
  for (int& fd : wakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  shellModesFd = -1;
  resetLength = 0;
}

void DrainWakePipe() {
  char buffer[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace torvale::signals

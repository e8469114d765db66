// Ctrl-C, SIGTERM and SIGHUP held back while files are changed together.
#pragma once

#include <signal.h>

namespace torvale {

// Ctrl-C, SIGTERM and SIGHUP wait while the files are being changed; they
// arrive (to the terminal's handlers, or with their default action) as
// soon as the change is whole.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &stop, &previous_);
  }
  ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace torvale

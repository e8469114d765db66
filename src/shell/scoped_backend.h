// One backend of each kind (the console, the sound, the printer) per thread,
// installed for the life of an object.
//
// The program picks its backends and installs them before the game starts;
// a test, a tool or a simulation thread installs its own. Each installer
// puts the previous backend (or none) back when it ends, so that none can
// leave a dead backend behind.
#pragma once

#include <stdexcept>
#include <string>

namespace torvale {

template <class Backend>
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend& backend) : previous_(current_) { current_ = &backend; }
  ~ScopedBackend() { current_ = previous_; }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

  // The backend in use; a logic_error naming `kind` when none is installed.
  static Backend& Installed(const char* kind) {
    if (current_ == nullptr) throw std::logic_error(std::string("no ") + kind + " installed");
    return *current_;
  }

 private:
  // One per thread: the game runs on one, but the simulator races on many
  // at once, each thread on a null console of its own.
  static inline thread_local Backend* current_ = nullptr;
  Backend* previous_;
};

}  // namespace torvale

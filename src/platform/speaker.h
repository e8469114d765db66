// The speaker: a tone of a given frequency until it is stopped.
#pragma once

#include <memory>

namespace torvale {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Start(int hz) = 0;
  virtual void Stop() = 0;
};

// The computer's sound output where there is one, else a speaker that stays
// silent (and prints nothing over the screen).
std::unique_ptr<Speaker> OpenSpeaker();

}  // namespace torvale

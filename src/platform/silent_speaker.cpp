// A speaker for builds without an audio library.
#include "platform/speaker.h"

namespace torvale {

namespace {
class SilentSpeaker : public Speaker {
 public:
  void ToneAt(int, std::chrono::steady_clock::time_point) override {}
  SpeakerStatus Status() const override { return SpeakerStatus::NoLibrary; }
};
}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() { return std::make_unique<SilentSpeaker>(); }

}  // namespace torvale

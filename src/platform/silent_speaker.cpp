// A speaker for machines without an audio library or a sound device.
#include "platform/speaker.h"

namespace torvale {

namespace {
class SilentSpeaker : public Speaker {
 public:
  void Start(int) override {}
  void Stop() override {}
};
}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() { return std::make_unique<SilentSpeaker>(); }

}  // namespace torvale

// The terminal's bell and the speaker beside it.
#include "platform/terminal_sound.h"

#include <algorithm>

namespace torvale {

TerminalSound::TerminalSound(TerminalConsole& terminal)
    : terminal_(terminal), speaker_(OpenSpeaker()) {
  terminal_.RestWhileWaiting(speaker_.get());
}

TerminalSound::~TerminalSound() {
  terminal_.RestWhileWaiting(nullptr);
  try {
    speaker_->Stop();
  } catch (...) {
    // Going away anyway; a speaker that cannot stop is stopped by the exit.
  }
}

void TerminalSound::Beep() { terminal_.Bell(); }

void TerminalSound::Tone(int hz) {
  // The first tone after a rest waits while the woken device plays its
  // silence, on the game's clock: a signal still ends the wait.
  if (!speaker_->Playing() && speaker_->Wake()) {
    constexpr int STEP_MS = 50;
    for (int waited = 0; waited < SPEAKER_WAKE_LIMIT_MS; waited += STEP_MS) {
      const int steady = speaker_->SteadyMs();
      if (steady >= SPEAKER_LEAD_IN_MS) break;
      terminal_.Delay(std::min(STEP_MS, SPEAKER_LEAD_IN_MS - steady));
    }
  }
  speaker_->ToneAt(hz, terminal_.MeantNow());
}

void TerminalSound::ToneOff() { speaker_->ToneAt(0, terminal_.MeantNow()); }

void TerminalSound::Rest() {
  // The last tone ends when the game meant it to, not at the rest.
  speaker_->ToneAt(0, terminal_.MeantNow());
  speaker_->Rest();
}

bool TerminalSound::DeviceFound() { return speaker_->Status() == SpeakerStatus::Ready; }

}  // namespace torvale

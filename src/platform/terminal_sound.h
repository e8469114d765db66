// TerminalSound: the sound of the real game, the terminal's bell and the
// computer's sound output (platform/speaker.h) as the speaker.
#pragma once

#include <memory>

#include "platform/speaker.h"
#include "platform/terminal_console.h"
#include "shell/sound.h"

namespace torvale {

class TerminalSound : public SoundBackend {
 public:
  // Opens the speaker (which costs nothing until its first wake) and hands
  // it to the terminal, whose waits for a key put it to rest.
  explicit TerminalSound(TerminalConsole& terminal);
  // Stops the speaker and closes it; made after the terminal, it goes
  // before the terminal is given back.
  ~TerminalSound() override;
  TerminalSound(const TerminalSound&) = delete;
  TerminalSound& operator=(const TerminalSound&) = delete;

  void Beep() override;
  void Tone(int hz) override;
  void ToneOff() override;
  void Rest() override;
  bool DeviceFound() override;

 private:
  TerminalConsole& terminal_;
  std::unique_ptr<Speaker> speaker_;
};

}  // namespace torvale

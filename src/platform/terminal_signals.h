// The terminal console's hold on the signals, shared by its set-up and its
// waits: the stop signals noted for the game to unwind on, the wake pipe
// that ends a wait at once, and what the crash handler puts back.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>

#include "shell/fatal.h"  // pendingStopSignal

namespace torvale::signals {

// The stop signal that came, 0 while none did; the file calls look at it
// too, so that one it interrupted ends the game as the signal does.
using torvale::pendingStopSignal;
// Written by the stop handler: a wait that polls its read end ends at once.
extern int wakePipe[2];
// The shell's terminal modes, from shellModesFd (-1: none to put back), and
// the terminal's reset strings gathered by AddResetString.
extern struct termios shellModes;
extern int shellModesFd;
extern std::size_t resetLength;

// Signals the player's shell ignored stay ignored; noted before any
// library can change them.
void NoteSignalsIgnoredAtStart();
// A terminfo string for the crash handler, without its padding marks.
void AddResetString(const char* capability);
void InstallSignalHandlers();
void RemoveSignalHandlers();
void DrainWakePipe();

}  // namespace torvale::signals

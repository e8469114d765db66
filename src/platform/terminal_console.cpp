// The terminal taken over through curses and given back whole, and its
// bell.
#include "platform/terminal_console.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal_signals.h"
#include "shell/fatal.h"

namespace torvale {

namespace terminal {

std::string NotATerminalReason(int inputFd, int outputFd) {
  if (::isatty(outputFd) == 0) {
    return "standard output is not a terminal: the game draws its screen on a terminal, so "
           "run it without redirecting or piping its output";
  }
  if (::isatty(inputFd) == 0) {
    return "standard input is not a terminal: the game reads its keys from a terminal, so "
           "run it without redirecting its input";
  }
  return {};
}

void RequireTerminal() {
  const std::string why = NotATerminalReason(STDIN_FILENO, STDOUT_FILENO);
  if (!why.empty()) throw FatalError(why);
}

bool UseThePlayersLocale() {
  std::setlocale(LC_ALL, "");
  // In a comma locale (de_DE, fr_FR...) the C library's numbers (printf's
  // %f, strtod) take a comma: a bet of 2.40 would read "2,40". The game's
  // money, odds and times read the same in every country.
  std::setlocale(LC_NUMERIC, "C");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace terminal

}  // namespace torvale

// Only now curses, whose macros must not reach what is above.
#include "platform/terminal_curses.h"

namespace torvale {

using signals::AddResetString;
using signals::InstallSignalHandlers;
using signals::NoteSignalsIgnoredAtStart;
using signals::RemoveSignalHandlers;
using signals::resetLength;
using signals::shellModes;
using signals::shellModesFd;

// ---------------------------------------------------------------------------
// Taking the terminal over and giving it back
// ---------------------------------------------------------------------------
namespace {

// Every string the terminal sends for a key of its own, as curses knows
// them from the terminal's entry (the extended keys too), with the key.
std::vector<terminal::KeyString> TerminalKeyStrings() {
  using terminal::KeyCode;
  std::vector<terminal::KeyString> strings;
  for (int code = KEY_MIN; code < KEY_MAX + 1024; ++code) {
    for (int n = 0;; ++n) {
      char* bound = keybound(code, n);
      if (bound == nullptr) break;
      if (bound[0] == 27 && bound[1] != '\0') {
        const KeyCode key = code == KEY_ENTER       ? KeyCode::Enter
                            : code == KEY_BACKSPACE ? KeyCode::Backspace
                                                    : KeyCode::Other;
        strings.push_back({bound, key});
      }
      std::free(bound);
    }
  }
  return strings;
}

// Curses' raw mode turns the signal keys off with the rest; they are put
// back, and curses told that this is the game's mode, so that it comes back
// so after a suspend (Ctrl-Z).
void KeepSignalKeys() {
  struct termios modes {};
  if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return;
  modes.c_lflag |= ISIG;
  if (::tcsetattr(STDOUT_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
}

}  // namespace

TerminalConsole::TerminalConsole() {
  terminal::RequireTerminal();
  utf8_ = terminal::UseThePlayersLocale();

  // The signals the shell ignored are noted before the audio library ever
  // starts (it starts at the first wake of the speaker, with stderr muted,
  // so that its device scan does not hold the title back).
  NoteSignalsIgnoredAtStart();

  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    if (::isatty(fd) && ::tcgetattr(fd, &shellModes) == 0) {
      shellModesFd = fd;
      break;
    }
  }

  // The keys are read here, from standard input, in large chunks; curses
  // is given a pipe that nothing is written to, so that it never reads a
  // byte itself and tells of a resize only.
  int cursesPipe[2] = {-1, -1};
  if (::pipe(cursesPipe) != 0) FailFile("a pipe for the terminal library", "create", errno);
  cursesInput_ = ::fdopen(cursesPipe[0], "r");
  cursesInputWriter_ = cursesPipe[1];
  if (cursesInput_ == nullptr) {
    const int err = errno;
    ::close(cursesPipe[0]);
    CloseCursesInput();
    FailFile("a pipe for the terminal library", "open", err);
  }
  screen_ = newterm(nullptr, stdout, cursesInput_);
  if (screen_ == nullptr) {
    CloseCursesInput();
    shellModesFd = -1;
    const char* term = std::getenv("TERM");
    throw FatalError(std::string("cannot use this terminal (TERM=") + (term ? term : "") +
                     "); the game needs a terminal of at least 80x25");
  }
  set_term(screen_);
  // A terminal that cannot place the cursor (TERM=dumb, an editor's shell
  // buffer) would show one long garbled line.
  const char* cursorAddress = tigetstr("cup");
  if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    CloseCursesInput();
    shellModesFd = -1;
    const char* term = std::getenv("TERM");
    throw FatalError(std::string("this terminal (TERM=") + (term ? term : "") +
                     ") cannot place the cursor; the game needs a full-screen terminal of at "
                     "least 80x25");
  }
  // Raw keys, so that Ctrl-S, Ctrl-Q, Ctrl-O and Ctrl-V are keys like any
  // other: with flow control on, one Ctrl-S would stop the game's output,
  // and the game with it, until a Ctrl-Q. Ctrl-C, Ctrl-\ and Ctrl-Z go on
  // being the signals the player knows.
  raw();
  KeepSignalKeys();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // every wait is our own poll(); curses never blocks
  keyboard_.SetKeyStrings(TerminalKeyStrings());
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    colours_ = COLORS;
    colourPairs_ = COLOR_PAIRS;
  }

  resetLength = 0;
  AddResetString("sgr0");
  AddResetString("cnorm");
  AddResetString("rmkx");
  AddResetString("rmcup");
  // curses has put in its own handlers; ours go over them.
  InstallSignalHandlers();

  for (int row = 1; row <= SCREEN_ROWS; ++row)
    RowChanged(row);
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Restore() {
  if (restored_) return;
  restored_ = true;
  speakerToRest_ = nullptr;
  RemoveSignalHandlers();
  if (screen_ != nullptr) {
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  CloseCursesInput();
}

void TerminalConsole::CloseCursesInput() {
  if (cursesInput_ != nullptr) std::fclose(cursesInput_);
  cursesInput_ = nullptr;
  if (cursesInputWriter_ >= 0) ::close(cursesInputWriter_);
  cursesInputWriter_ = -1;
}

void TerminalConsole::EndLeavingLastScreen() {
  // A terminal without a screen of its own for full-screen programs (vt100,
  // the Linux console) goes on showing what the game drew: the last screen
  // is put there whole and left as it is, since text written after it would
  // land on its bottom row, over what is left of the screen before. Where
  // leaving brings the shell's own screen back, the last screen is written
  // into it once the terminal is restored.
  const char* enter = screen_ != nullptr ? tigetstr(const_cast<char*>("smcup")) : nullptr;
  const bool ownScreen = enter != nullptr && enter != reinterpret_cast<char*>(-1) && *enter != '\0';
  if (!ownScreen && screen_ != nullptr && LargeEnough()) {
    Flush();
    Restore();
    return;
  }
  Restore();
  const std::string text = terminal::ScreenAsText(*this, utf8_);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TerminalConsole::Bell() { beep(); }

}  // namespace torvale

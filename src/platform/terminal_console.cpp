// The terminal backend: the grid mirrored through ncursesw, the keyboard,
// the bell, the speaker and the printer file.
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/printer.h"
#include "shell/fatal.h"

namespace torvale {

// ---------------------------------------------------------------------------
// The parts without a terminal
// ---------------------------------------------------------------------------
namespace terminal {

namespace {
// PC colour 0..7 -> curses colour, in the PC's order.
constexpr std::array<int, 8> PC_TO_CURSES = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

int CursesColour(int pcColour) { return PC_TO_CURSES[static_cast<std::size_t>(pcColour & 7)]; }

CellLook LookOf(const Cell& cell, int terminalColours) {
  const bool bright = cell.fg >= 8;
  const bool sixteen = terminalColours >= 16;
  CellLook look{};
  look.fg = CursesColour(cell.fg) + (bright && sixteen ? 8 : 0);
  look.bg = CursesColour(cell.bg);
  look.bold = bright && !sixteen;
  look.blink = cell.blink;
  look.pair = 1 + look.fg * 8 + look.bg;
  return look;
}

std::optional<char> GameKeyOfCharacter(char32_t typed) {
  if (typed == '\r' || typed == '\n') return GameKeyOfKeyCode(KeyCode::Enter);
  if (typed == 8 || typed == 127) return GameKeyOfKeyCode(KeyCode::Backspace);
  if (typed < 0x80) return static_cast<char>(typed);
  if (auto byte = Cp437FromUnicode(typed)) return static_cast<char>(*byte);
  return std::nullopt;
}

char GameKeyOfKeyCode(KeyCode code) {
  switch (code) {
    case KeyCode::Enter:
      return KEY_ENTER;
    case KeyCode::Backspace:
      return KEY_BACKSPACE;
    case KeyCode::Other:
      break;
  }
  return KEY_SPECIAL;
}

char DecodeEscape(const std::function<std::optional<char32_t>()>& next) {
  constexpr char ESCAPE = 27;
  const std::optional<char32_t> first = next();
  if (!first) return ESCAPE;
  if (*first == '[') {
    // A control sequence: parameter and middle bytes up to one final byte
    // from '@' to '~'. The Linux console's function keys add a second '['.
    std::optional<char32_t> c = next();
    if (c && *c == '[') c = next();
    for (int taken = 0; c && (*c < 0x40 || *c > 0x7E) && taken < 16; ++taken)
      c = next();
  } else if (*first == 'O') {
    next();  // SS3 and its one letter (F1..F4, keypad keys)
  }
  // Anything else with an Escape before it is an Alt-key: no key of the game.
  return KEY_SPECIAL;
}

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

std::vector<std::string> TooSmallMessage(int columns, int rows) {
  const std::string text =
      "Torvale needs a terminal of at least " + std::to_string(SCREEN_COLUMNS) + " columns and " +
      std::to_string(SCREEN_ROWS) + " rows; this one has " + std::to_string(columns) + "x" +
      std::to_string(rows) + ". Make it larger, or press Q to quit.";
  const std::size_t width = static_cast<std::size_t>(columns > 1 ? columns : 1);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > width) {  // a word longer than the terminal is cut
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ScreenAsText(const GridConsole& grid, bool utf8) {
  std::vector<std::string> rows;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string bytes;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      bytes.push_back(static_cast<char>(grid.CellAt(column, row).ch));
    }
    const std::size_t last = bytes.find_last_not_of(std::string_view(" \0\xFF", 3));
    bytes.erase(last == std::string::npos ? 0 : last + 1);
    if (utf8) {
      rows.push_back(Cp437ToUtf8(bytes));
    } else {
      std::string ascii;
      for (char b : bytes)
        ascii.push_back(Cp437ToAscii(static_cast<std::uint8_t>(b)));
      rows.push_back(ascii);
    }
  }
  while (!rows.empty() && rows.back().empty())
    rows.pop_back();
  std::string text;
  for (const std::string& r : rows)
    text += r + "\n";
  return text;
}

}  // namespace terminal

}  // namespace torvale

// Only now curses, so that its macros (KEY_ENTER, KEY_BACKSPACE, erase,
// clear...) cannot reach the headers and the helpers above, which speak of
// the game's own keys. Below, KEY_ENTER and KEY_BACKSPACE are curses' codes.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace torvale {

// ---------------------------------------------------------------------------
// Signals
// ---------------------------------------------------------------------------
namespace {

static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
                  COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7,
              "the colour table assumes curses' standard colour numbers");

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

volatile std::sig_atomic_t pendingSignal = 0;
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
  pendingSignal = sig;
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
  pendingSignal = 0;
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

}  // namespace

// ---------------------------------------------------------------------------
// Taking the terminal over and giving it back
// ---------------------------------------------------------------------------
namespace {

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
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  // The audio library starts before the screen is taken, so that nothing it
  // says at start can land on the game's screen.
  NoteSignalsIgnoredAtStart();
  speaker_ = OpenSpeaker();

  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    if (::isatty(fd) && ::tcgetattr(fd, &shellModes) == 0) {
      shellModesFd = fd;
      break;
    }
  }

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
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
  set_escdelay(25);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    colour_ = true;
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
  try {
    if (speaker_) speaker_->Stop();
  } catch (...) {
    // Going away anyway; a speaker that cannot stop is stopped by the exit.
  }
  speaker_.reset();
  RemoveSignalHandlers();
  if (screen_ != nullptr) {
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
}

void TerminalConsole::EndLeavingLastScreen() {
  Restore();
  const std::string text = terminal::ScreenAsText(*this, utf8_);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------
bool TerminalConsole::LargeEnough() const { return COLS >= SCREEN_COLUMNS && LINES >= SCREEN_ROWS; }

void TerminalConsole::DrawRow(int row) {
  std::array<cchar_t, SCREEN_COLUMNS> wide{};
  std::array<chtype, SCREEN_COLUMNS + 1> narrow{};
  for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
    const Cell& cell = CellAt(column, row);
    const terminal::CellLook look = terminal::LookOf(cell, colours_);
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (look.blink) attrs |= A_BLINK;
    if (colour_) {
      if (look.bold) attrs |= A_BOLD;
      // Eight-colour terminals often have 64 pairs: the one combination
      // that does not fit (light grey on light grey) takes the default.
      if (look.pair < colourPairs_ && look.pair < 256) {
        if (!pairsMade_.test(static_cast<std::size_t>(look.pair))) {
          init_pair(static_cast<short>(look.pair), static_cast<short>(look.fg),
                    static_cast<short>(look.bg));
          pairsMade_.set(static_cast<std::size_t>(look.pair));
        }
        pair = static_cast<short>(look.pair);
      }
    } else {
      // A terminal without colours: bright is bold, a background reverses.
      if (cell.fg >= 8) attrs |= A_BOLD;
      if (cell.bg != 0) attrs |= A_REVERSE;
    }
    const std::size_t i = static_cast<std::size_t>(column - 1);
    if (utf8_) {
      const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      setcchar(&wide[i], text, attrs, pair, nullptr);
    } else {
      const NarrowGlyph glyph = Cp437ToNarrow(cell.ch);
      const chtype ch = glyph.lineDrawing
                            ? NCURSES_ACS(glyph.ch)
                            : static_cast<chtype>(static_cast<unsigned char>(glyph.ch));
      narrow[i] = ch | attrs | static_cast<chtype>(COLOR_PAIR(pair));
    }
  }
  // Drawn as a whole row without moving the cursor, so the last cell of the
  // last row never wraps or scrolls the screen.
  if (utf8_) {
    mvadd_wchnstr(row - 1, 0, wide.data(), SCREEN_COLUMNS);
  } else {
    mvaddchnstr(row - 1, 0, narrow.data(), SCREEN_COLUMNS);
  }
}

void TerminalConsole::RepaintEverything() {
  clear();  // the next refresh draws every cell anew
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    RowChanged(row);
  shownCursor_ = -1;
}

void TerminalConsole::Flush() {
  if (!LargeEnough()) WaitForLargerTerminal();
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    if (dirtyRows_.test(static_cast<std::size_t>(row))) DrawRow(row);
  }
  dirtyRows_.reset();
  move(WhereY() - 1, WhereX() - 1);
  const int cursor = cursorVisible() ? 1 : 0;
  if (cursor != shownCursor_) {
    curs_set(cursor);
    shownCursor_ = cursor;
  }
  refresh();
}

void TerminalConsole::WaitForLargerTerminal() {
  for (;;) {
    erase();
    const std::vector<std::string> lines = terminal::TooSmallMessage(COLS, LINES);
    const int top =
        LINES > static_cast<int>(lines.size()) ? (LINES - static_cast<int>(lines.size())) / 2 : 0;
    for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
      mvaddnstr(top + static_cast<int>(i), 0, lines[i].c_str(), COLS);
    }
    curs_set(0);
    shownCursor_ = 0;
    refresh();
    // Wait for the terminal to grow, or for Q; other keys are not the
    // game's while it cannot be seen.
    for (;;) {
      const Input in = NextInput();
      if (in.keyCode && in.value == KEY_RESIZE) break;
      if (!in.keyCode && (in.value == 'q' || in.value == 'Q')) throw GameInterrupted{0};
    }
    if (LargeEnough()) break;
  }
  RepaintEverything();
}

bool TerminalConsole::OnResize() {
  const bool tooSmall = !LargeEnough();
  if (tooSmall) WaitForLargerTerminal();
  RepaintEverything();
  return tooSmall;
}

// ---------------------------------------------------------------------------
// The keyboard and waits
// ---------------------------------------------------------------------------
void TerminalConsole::CheckSignals() const {
  if (pendingSignal != 0) throw GameInterrupted{128 + pendingSignal};
}

std::optional<TerminalConsole::Input> TerminalConsole::TakeInput() {
  wint_t typed = 0;
  const int got = wget_wch(stdscr, &typed);
  if (got == ERR) return std::nullopt;
  return Input{got == KEY_CODE_YES, static_cast<int>(typed)};
}

// Waits until the keyboard has something or a signal came; true when the
// keyboard said it had something.
bool TerminalConsole::AwaitInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  const int n = ::poll(fds, wakePipe[0] >= 0 ? 2 : 1, timeoutMs);
  if (n < 0 && errno == EINTR) return false;  // a signal; the caller looks at it
  if (n < 0) FailFile("the keyboard (standard input)", "wait for", errno);
  if (fds[1].revents != 0) DrainWakePipe();
  if ((fds[0].revents & POLLNVAL) != 0) throw GameInterrupted{0};  // no keyboard at all
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

namespace {
// The bytes the keyboard holds that nobody has read yet; -1 when it cannot
// say.
int BytesWaiting() {
  int n = 0;
  return ::ioctl(STDIN_FILENO, FIONREAD, &n) == 0 ? n : -1;
}
}  // namespace

TerminalConsole::Input TerminalConsole::NextInput() {
  for (;;) {
    CheckSignals();
    if (std::optional<Input> in = TakeInput()) {
      emptyReads_ = 0;
      return *in;
    }
    // Nothing came, or what came was not a character: a byte that is no
    // character in the terminal's encoding (a Latin-1 terminal's letters,
    // an Alt key sent as an 8-bit byte) is dropped by curses, and the
    // game waits for the next key.
    // However a screen left its speaker, a wait for a key costs no CPU.
    if (speaker_->Playing()) speaker_->Rest();
    if (!AwaitInput(-1)) continue;
    // The keyboard reads as ready and holds no byte: its end (a hung-up
    // terminal), which reads as ready forever. Where it cannot tell how
    // many bytes it holds, two empty reads in a row say the same.
    const int waiting = BytesWaiting();
    if (waiting == 0 || (waiting < 0 && ++emptyReads_ >= 2)) throw GameInterrupted{0};
  }
}

std::optional<char> TerminalConsole::Translate(const Input& in) {
  if (in.keyCode) {
    using terminal::KeyCode;
    if (in.value == KEY_ENTER) return terminal::GameKeyOfKeyCode(KeyCode::Enter);
    if (in.value == KEY_BACKSPACE) return terminal::GameKeyOfKeyCode(KeyCode::Backspace);
    return terminal::GameKeyOfKeyCode(KeyCode::Other);
  }
  if (in.value == 27) {
    return terminal::DecodeEscape([this]() -> std::optional<char32_t> {
      std::optional<Input> more = TakeInput();
      if (!more) return std::nullopt;
      if (more->keyCode) {  // a key of its own: left for the next read
        ungetch(more->value);
        return std::nullopt;
      }
      return static_cast<char32_t>(more->value);
    });
  }
  return terminal::GameKeyOfCharacter(static_cast<char32_t>(in.value));
}

char TerminalConsole::ReadKey() {
  for (;;) {
    if (!typedAhead_.empty()) {
      const char key = typedAhead_.front();
      typedAhead_.pop_front();
      return key;
    }
    Flush();
    const Input in = NextInput();
    if (in.keyCode && in.value == KEY_RESIZE) {
      OnResize();
      continue;
    }
    if (std::optional<char> key = Translate(in)) return *key;
  }
}

bool TerminalConsole::KeyWaiting() {
  Flush();
  CheckSignals();
  while (typedAhead_.empty()) {
    std::optional<Input> in = TakeInput();
    if (!in) return false;
    if (in->keyCode && in->value == KEY_RESIZE) {
      OnResize();
      Flush();
      continue;
    }
    if (std::optional<char> key = Translate(*in)) typedAhead_.push_back(*key);
  }
  return true;
}

// A signal other than ours broke a delay: most likely the terminal was
// resized. A key typed meanwhile is kept for the game's next read.
bool TerminalConsole::NoticeInputDuringDelay() {
  std::optional<Input> in = TakeInput();
  if (!in) return false;
  if (in->keyCode && in->value == KEY_RESIZE) {
    const bool waited = OnResize();
    Flush();
    return waited;
  }
  if (std::optional<char> key = Translate(*in)) typedAhead_.push_back(*key);
  return false;
}

void TerminalConsole::Delay(int ms) {
  Flush();
  CheckSignals();
  using Clock = std::chrono::steady_clock;
  Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    // A sleep that a signal ends at once: the wake pipe is written by the
    // stop handler, so a signal that came just before the wait still counts.
    pollfd wake = {wakePipe[0], POLLIN, 0};
    const int n = ::poll(&wake, wakePipe[0] >= 0 ? 1 : 0, static_cast<int>(left));
    if (n > 0) DrainWakePipe();
    CheckSignals();
    if (n < 0 && errno == EINTR) {
      // While the size message hides the screen the race stands still: the
      // rest of this delay is still to run once it can be seen again.
      const Clock::time_point before = Clock::now();
      if (NoticeInputDuringDelay()) end += Clock::now() - before;
    }
  }
  CheckSignals();
}

// ---------------------------------------------------------------------------
// Bell, speaker, cursor, printer
// ---------------------------------------------------------------------------
void TerminalConsole::Beep() { beep(); }

void TerminalConsole::Tone(int hz) {
  // The first tone after a rest waits while the woken device plays its
  // silence, on the game's clock: a signal still ends the wait.
  if (!speaker_->Playing() && speaker_->Wake()) {
    constexpr int STEP_MS = 50;
    for (int waited = 0; waited < SPEAKER_WAKE_LIMIT_MS; waited += STEP_MS) {
      const int steady = speaker_->SteadyMs();
      if (steady >= SPEAKER_LEAD_IN_MS) break;
      Delay(std::min(STEP_MS, SPEAKER_LEAD_IN_MS - steady));
    }
  }
  speaker_->Start(hz);
}

void TerminalConsole::ToneOff() { speaker_->Stop(); }

void TerminalConsole::RestSpeaker() { speaker_->Rest(); }

void TerminalConsole::SetCursorVisible(bool on) { GridConsole::SetCursorVisible(on); }

void TerminalConsole::PrintLine(std::string_view text) { PrintLineToFile(text); }

void TerminalConsole::PrintFormFeed() { PrintFormFeedToFile(); }

}  // namespace torvale

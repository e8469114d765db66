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
#include <cwchar>
#include <utility>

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

namespace {
// One character from the front of `bytes` in the locale's encoding, as
// curses reads one: its length, or 0 while it is still incomplete; a byte
// that starts no character is taken alone and gives none.
struct Character {
  std::size_t length;
  std::optional<char32_t> value;
};
Character CharacterAt(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t n = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
  if (n == static_cast<std::size_t>(-2)) return {0, std::nullopt};
  if (n == static_cast<std::size_t>(-1)) return {1, std::nullopt};
  return {n == 0 ? 1 : n, static_cast<char32_t>(wide)};
}
}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeyString> keyStrings) : keyStrings_(std::move(keyStrings)) {}

void KeyDecoder::SetKeyStrings(std::vector<KeyString> keyStrings) {
  keyStrings_ = std::move(keyStrings);
}

bool KeyDecoder::Take(std::string_view bytes) {
  pending_.append(bytes);
  return Decode(false);
}

void KeyDecoder::Settle() { Decode(true); }

char KeyDecoder::PopKey() {
  const char key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::Decode(bool settle) {
  constexpr char ESCAPE = 27;
  std::size_t at = 0;
  bool fits = true;
  while (at < pending_.size()) {
    if (keys_.size() >= KEYBOARD_KEYS) {
      at = pending_.size();
      fits = false;
      break;
    }
    const std::string_view rest = std::string_view(pending_).substr(at);
    if (rest[0] == ESCAPE) {
      // The terminal's own key strings first, the longest that matches;
      // while what came may still grow into one, it waits.
      const KeyString* match = nullptr;
      bool mayGrow = rest.size() == 1;
      for (const KeyString& k : keyStrings_) {
        if (rest.starts_with(k.bytes)) {
          if (match == nullptr || k.bytes.size() > match->bytes.size()) match = &k;
        } else if (k.bytes.starts_with(rest)) {
          mayGrow = true;
        }
      }
      if (mayGrow && !settle) break;
      if (match != nullptr) {
        keys_.push_back(GameKeyOfKeyCode(match->code));
        at += match->bytes.size();
        continue;
      }
      std::size_t used = 1;
      const char key = DecodeEscape([&]() -> std::optional<char32_t> {
        while (at + used < pending_.size()) {
          const Character c = CharacterAt(std::string_view(pending_).substr(at + used));
          if (c.length == 0) return std::nullopt;
          used += c.length;
          if (c.value) return c.value;
        }
        return std::nullopt;
      });
      keys_.push_back(key);
      at += used;
      continue;
    }
    const Character c = CharacterAt(rest);
    if (c.length == 0) {
      if (!settle) break;
      at = pending_.size();  // a character cut short: none
      break;
    }
    at += c.length;
    if (c.value) {
      if (std::optional<char> key = GameKeyOfCharacter(*c.value)) keys_.push_back(*key);
    }
  }
  pending_.erase(0, at);
  return fits;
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

  // The signals the shell ignored are noted before the audio library ever
  // starts (it starts at the first wake of the speaker, with stderr muted,
  // so that its device scan does not hold the title back).
  NoteSignalsIgnoredAtStart();
  speaker_ = OpenSpeaker();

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
  CloseCursesInput();
}

void TerminalConsole::CloseCursesInput() {
  if (cursesInput_ != nullptr) std::fclose(cursesInput_);
  cursesInput_ = nullptr;
  if (cursesInputWriter_ >= 0) ::close(cursesInputWriter_);
  cursesInputWriter_ = -1;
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
      if (in.resize) break;
      if (in.key == 'q' || in.key == 'Q') throw GameInterrupted{0};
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

bool TerminalConsole::TakeResize() {
  wint_t typed = 0;
  return wget_wch(stdscr, &typed) == KEY_CODE_YES && typed == KEY_RESIZE;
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
// Large enough that a paste is taken in a few reads, not one a byte.
constexpr std::size_t KEYBOARD_CHUNK = 64 * 1024;
// The moment of quiet that ends a burst being dropped: far shorter than a
// typist's pause, far longer than the gaps inside a paste.
constexpr int BURST_QUIET_MS = 20;

// One read of the keyboard: the bytes read, or 0 at its end (a hung-up
// terminal reads as ready and holds no byte), or -1 when it had nothing
// after all.
ssize_t ReadKeyboardChunk(char* buffer) {
  const ssize_t n = ::read(STDIN_FILENO, buffer, KEYBOARD_CHUNK);
  if (n >= 0) return n;
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return -1;
  if (errno == EIO) return 0;
  FailFile("the keyboard (standard input)", "read", errno);
}

bool KeyboardReady(int timeoutMs) {
  pollfd in = {STDIN_FILENO, POLLIN, 0};
  return ::poll(&in, 1, timeoutMs) > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}
}  // namespace

// One read of the keyboard into the decoder; false when reading stops
// there (the keyboard's end, a burst dropped).
bool TerminalConsole::TakeChunk() {
  if (chunk_.empty()) chunk_.resize(KEYBOARD_CHUNK);
  const ssize_t n = ReadKeyboardChunk(chunk_.data());
  if (n < 0) return true;
  if (n == 0) {
    keyboardEnded_ = true;
    return false;
  }
  if (!keyboard_.Take(std::string_view(chunk_.data(), static_cast<std::size_t>(n)))) {
    DropRestOfBurst();
    return false;
  }
  return true;
}

// Everything the keyboard holds now, without waiting for more.
void TerminalConsole::ReadKeyboard() {
  while (!keyboardEnded_ && KeyboardReady(0) && TakeChunk()) {
  }
  if (keyboard_.Unsettled()) SettleEscape();
}

// The keys of a burst the buffer had no room for are dropped as they come,
// unread, until the keyboard has been quiet a moment: a paste of a
// megabyte costs a few reads, and the screen sees the keys it can use.
void TerminalConsole::DropRestOfBurst() {
  while (!keyboardEnded_) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    const int n = ::poll(fds, wakePipe[0] >= 0 ? 2 : 1, BURST_QUIET_MS);
    if (n < 0 && errno == EINTR) {
      CheckSignals();
      continue;
    }
    if (n <= 0) break;
    if (fds[1].revents != 0) {
      DrainWakePipe();
      CheckSignals();
    }
    if ((fds[0].revents & POLLNVAL) != 0) throw GameInterrupted{0};
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    if (chunk_.empty()) chunk_.resize(KEYBOARD_CHUNK);
    if (ReadKeyboardChunk(chunk_.data()) == 0) keyboardEnded_ = true;
  }
}

// An Escape, or a part of a key's string, with nothing after it yet: the
// rest is given the escape delay to come, as curses gives it.
void TerminalConsole::SettleEscape() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(terminal::ESCAPE_DELAY_MS);
  while (keyboard_.Unsettled() && !keyboardEnded_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0 || !KeyboardReady(static_cast<int>(left)) || !TakeChunk()) break;
  }
  keyboard_.Settle();
}

bool TerminalConsole::KeysReady() {
  if (!keyboard_.HasKey()) ReadKeyboard();
  return keyboard_.HasKey();
}

TerminalConsole::Input TerminalConsole::NextInput() {
  for (;;) {
    CheckSignals();
    if (TakeResize()) return Input{true, 0};
    if (KeysReady()) return Input{false, keyboard_.PopKey()};
    // The keys read before the keyboard's end are still the game's.
    if (keyboardEnded_) throw GameInterrupted{0};
    // However a screen left its speaker, a wait for a key costs no CPU.
    if (speaker_->Playing()) speaker_->Rest();
    // What came may be no key at all (a byte that is no character in the
    // terminal's encoding is dropped): the wait goes on.
    AwaitInput(-1);
  }
}

char TerminalConsole::ReadKey() {
  for (;;) {
    Flush();
    const Input in = NextInput();
    if (!in.resize) return in.key;
    OnResize();
  }
}

bool TerminalConsole::KeyWaiting() {
  Flush();
  CheckSignals();
  while (TakeResize()) {
    OnResize();
    Flush();
  }
  return KeysReady();
}

// A signal other than ours broke a delay: most likely the terminal was
// resized. A key typed meanwhile waits in the keyboard for the game's next
// read.
bool TerminalConsole::NoticeInputDuringDelay() {
  if (!TakeResize()) return false;
  const bool waited = OnResize();
  Flush();
  return waited;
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

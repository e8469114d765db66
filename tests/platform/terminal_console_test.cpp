// The terminal backend's parts that need no terminal: colours, keys, the
// too-small message and the last screen as text. The terminal itself is
// driven for real by the end-to-end test in tests/e2e.
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/virtual_console.h"
#include "shell/text.h"
#include "support/test_support.h"

namespace torvale {
namespace {

using namespace terminal;

TEST(TerminalColourTest, ThePcPaletteTakesCursesColours) {
  // black, blue, green, cyan, red, magenta, brown, light grey
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc)
    EXPECT_EQ(CursesColour(pc), expected[pc]) << "colour " << pc;
}

TEST(TerminalColourTest, BrightColoursUse8To15OrBoldAndBlinkStays) {
  struct Case {
    Cell cell;
    int colours;
    CellLook look;
  };
  const Case cases[] = {
      // the game's normal colours, 14 on 0 (yellow)
      {{'x', 14, 0, false}, 256, {11, 0, false, false, 1 + 11 * 8 + 0}},
      {{'x', 14, 0, false}, 8, {3, 0, true, false, 1 + 3 * 8 + 0}},
      // the key bar, 15 on 1
      {{'x', 15, 1, false}, 16, {15, 4, false, false, 1 + 15 * 8 + 4}},
      {{'x', 15, 1, false}, 8, {7, 4, true, false, 1 + 7 * 8 + 4}},
      // dark grey is bright black
      {{'x', 8, 0, false}, 16, {8, 0, false, false, 1 + 8 * 8}},
      {{'x', 8, 0, false}, 8, {0, 0, true, false, 1}},
      // red blinking (colour 20)
      {{'x', 4, 0, true}, 256, {1, 0, false, true, 1 + 1 * 8}},
      {{'x', 6, 7, false}, 8, {3, 7, false, false, 1 + 3 * 8 + 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookOf(c.cell, c.colours), c.look)
        << "fg " << int{c.cell.fg} << " bg " << int{c.cell.bg} << " on " << c.colours;
  }
}

TEST(TerminalColourTest, WithoutColoursBrightIsBoldAndABackgroundReverses) {
  struct Case {
    const char* what;
    Cell cell;
    bool bold, reverse;
  };
  const Case cases[] = {
      {"the game's normal colours, 14 on 0", {'x', 14, 0, false}, true, false},
      {"the key bar, 15 on 1", {'x', 15, 1, false}, true, true},
      {"light grey on black is plain", {'x', 7, 0, false}, false, false},
      {"black on light grey", {'x', 0, 7, false}, false, true},
      {"dark grey is bright black", {'x', 8, 0, false}, true, false},
      {"red on blue", {'x', 4, 1, false}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CellLook look = LookOf(c.cell, 0);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.pair, 0);  // no colour pair on such a terminal
  }
  // Every colour on every background: bold for 8..15 alone, reverse for
  // any background but black, blinking kept; a colour terminal never
  // reverses.
  for (std::uint8_t fg = 0; fg < 16; ++fg) {
    for (std::uint8_t bg = 0; bg < 8; ++bg) {
      SCOPED_TRACE(::testing::Message() << "fg " << int{fg} << " bg " << int{bg});
      const CellLook look = LookOf(Cell{'x', fg, bg, true}, 0);
      EXPECT_EQ(look.bold, fg >= 8);
      EXPECT_EQ(look.reverse, bg != 0);
      EXPECT_TRUE(look.blink);
      for (int colours : {8, 16, 256})
        EXPECT_FALSE(LookOf(Cell{'x', fg, bg, false}, colours).reverse);
    }
  }
}

TEST(TerminalColourTest, EveryColourPairIsDistinctAndWithinRange) {
  for (int colours : {8, 16, 256}) {
    std::set<std::pair<int, int>> looks;
    std::set<int> pairs;
    for (std::uint8_t fg = 0; fg < 16; ++fg) {
      for (std::uint8_t bg = 0; bg < 8; ++bg) {
        const CellLook look = LookOf(Cell{'x', fg, bg, false}, colours);
        EXPECT_GE(look.pair, 1);
        EXPECT_LE(look.pair, colours >= 16 ? 128 : 64);
        looks.insert({look.fg, look.bg});
        pairs.insert(look.pair);
      }
    }
    EXPECT_EQ(pairs.size(), looks.size()) << colours << " colours";
    EXPECT_EQ(pairs.size(), colours >= 16 ? 128u : 64u);
  }
}

TEST(TerminalKeyTest, TypedCharactersBecomeTheGamesKeys) {
  struct Case {
    char32_t typed;
    std::optional<char> key;
  };
  const Case cases[] = {
      {U'\r', KEY_ENTER},
      {U'\n', KEY_ENTER},
      {127, KEY_BACKSPACE},
      {8, KEY_BACKSPACE},
      {U'a', 'a'},
      {U'X', 'X'},
      {U'*', '*'},
      {U'\u00BD', static_cast<char>(0xAB)},  // a typed half sign is its CP437 byte
      {U'\u00E9', static_cast<char>(0x82)},
      {U'\u4E2D', std::nullopt},  // no such character in the game
      {U'\U0001F40E', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameKeyOfCharacter(c.typed), c.key) << "U+" << std::hex << std::uint32_t{c.typed};
  }
  EXPECT_EQ(GameKeyOfKeyCode(KeyCode::Enter), KEY_ENTER);
  EXPECT_EQ(GameKeyOfKeyCode(KeyCode::Backspace), KEY_BACKSPACE);
  EXPECT_EQ(GameKeyOfKeyCode(KeyCode::Other), KEY_SPECIAL);
}

TEST(TerminalKeyTest, EscapeSequencesAreSwallowedWhole) {
  struct Case {
    std::string arrived;  // what came after the Escape, all at once
    char key;
    std::string left;  // what stays for the next read
  };
  const Case cases[] = {
      {"", 27, ""},                // a lone Escape is a key
      {"[A", KEY_SPECIAL, ""},     // an arrow
      {"[15~", KEY_SPECIAL, ""},   // F5
      {"[1;5C", KEY_SPECIAL, ""},  // Ctrl-Right
      {"[[A", KEY_SPECIAL, ""},    // the Linux console's F1
      {"OP", KEY_SPECIAL, ""},     // F1 as SS3
      {"x", KEY_SPECIAL, ""},      // Alt-X
      {"[Ay", KEY_SPECIAL, "y"},   // a key typed right after an arrow
      {"[200~", KEY_SPECIAL, ""},  // start of a bracketed paste
  };
  for (const Case& c : cases) {
    std::deque<char32_t> input(c.arrived.begin(), c.arrived.end());
    const char key = DecodeEscape([&]() -> std::optional<char32_t> {
      if (input.empty()) return std::nullopt;
      const char32_t next = input.front();
      input.pop_front();
      return next;
    });
    EXPECT_EQ(key, c.key) << "ESC " << c.arrived;
    EXPECT_EQ(std::string(input.begin(), input.end()), c.left) << "ESC " << c.arrived;
  }
}

// The keyboard's bytes decode in a UTF-8 locale, as a player's terminal
// sends them.
class Utf8Locale {
 public:
  Utf8Locale() : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    works_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  }
  ~Utf8Locale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
  bool Works() const { return works_; }

 private:
  std::string previous_;
  bool works_ = false;
};

TEST(TerminalKeyTest, KeyboardBytesBecomeKeysHoweverTheReadsCutThem) {
  Utf8Locale utf8;
  if (!utf8.Works()) GTEST_SKIP() << "no C.UTF-8 locale here";
  // An xterm's strings for keypad Enter, an arrow and Backspace as an
  // escape sequence (some terminals send one).
  const std::vector<KeyString> xterm = {
      {"\x1bOM", KeyCode::Enter}, {"\x1bOA", KeyCode::Other}, {"\x1b[3;2~", KeyCode::Backspace}};
  constexpr char ESC = 27;
  struct Case {
    const char* what;
    std::vector<std::string> reads;  // what each read of the keyboard brought
    bool settled;                    // the escape delay passed after the last read
    std::string keys;
  };
  const Case cases[] = {
      {"plain keys", {"ab*1"}, false, "ab*1"},
      {"Enter and Backspace as bytes", {"\r\n\x7f\b"}, false, "\r\r\b\b"},
      {"Ctrl keys are keys", {"\x13\x11\x0f"}, false, "\x13\x11\x0f"},
      {"a typed e acute is its CP437 byte", {"\xc3\xa9"}, false, "\x82"},
      {"a character cut between two reads", {"\xc3", "\xa9x"}, false, "\x82x"},
      {"a byte that is no character is dropped", {"\xe9x"}, false, "x"},
      {"a character cut short by the end is dropped", {"\xc3"}, true, ""},
      {"the terminal's keypad Enter", {"\x1bOM"}, false, "\r"},
      {"the terminal's Backspace sequence", {"\x1b[3;2~"}, false, "\b"},
      {"an arrow, then a key", {"\x1bOAy"}, false, std::string{KEY_SPECIAL} + "y"},
      {"a sequence the terminal does not list",
       {"\x1b[15~q"},
       false,
       std::string{KEY_SPECIAL} + "q"},
      {"a key string cut between two reads", {"\x1bO", "M"}, false, "\r"},
      {"a lone Escape waits for the escape delay", {"\x1b"}, false, ""},
      {"a lone Escape once the delay passed", {"\x1b"}, true, std::string{ESC}},
      {"an Alt key", {"\x1bx"}, false, std::string{KEY_SPECIAL}},
      {"a key string's start, then the delay", {"\x1bO"}, true, std::string{KEY_SPECIAL}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(xterm);
    for (const std::string& read : c.reads)
      EXPECT_TRUE(decoder.Take(read)) << c.what;
    if (c.settled) decoder.Settle();
    std::string keys;
    while (decoder.HasKey())
      keys.push_back(decoder.PopKey());
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(decoder.Unsettled(), !c.settled && c.keys.empty() && c.reads.back()[0] == ESC)
        << c.what;
  }
}

TEST(TerminalKeyTest, APasteLongerThanTheKeyboardBufferIsCutThere) {
  KeyDecoder decoder;
  std::string paste(1 << 20, 'z');
  paste.replace(0, 3, "ab\r");
  EXPECT_FALSE(decoder.Take(paste));
  std::string keys;
  while (decoder.HasKey())
    keys.push_back(decoder.PopKey());
  EXPECT_EQ(keys, "ab\r" + std::string(KEYBOARD_KEYS - 3, 'z'));
  EXPECT_FALSE(decoder.Unsettled());
  // Keys read before the next burst take the room they left.
  EXPECT_TRUE(decoder.Take(std::string(KEYBOARD_KEYS, 'y')));
  EXPECT_FALSE(decoder.Take("n"));
  keys.clear();
  while (decoder.HasKey())
    keys.push_back(decoder.PopKey());
  EXPECT_EQ(keys, std::string(KEYBOARD_KEYS, 'y'));
}

TEST(TerminalScreenTest, TheTooSmallMessageFitsTheTerminal) {
  const std::string whole =
      "Torvale needs a terminal of at least 80 columns and 25 rows; this one has 60x20. "
      "Make it larger, or press Q to quit.";
  for (int columns : {200, 60, 30}) {
    const std::vector<std::string> lines = TooSmallMessage(columns, 20);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << line;
      joined += (joined.empty() ? "" : " ") + line;
    }
    if (columns == 60) {
      EXPECT_EQ(joined, whole);
    }
    if (columns == 200) {
      EXPECT_EQ(lines.size(), 1u);
    }
  }
  // Narrower than its longest word: cut, never wider.
  for (const std::string& line : TooSmallMessage(5, 3))
    EXPECT_LE(line.size(), 5u) << line;
}

TEST(TerminalScreenTest, TheLastScreenAsTextKeepsItsCharacters) {
  VirtualConsole grid;
  grid.GotoXY(30, 1);
  grid.Write("\xC9\xD1\xD1");
  grid.GotoXY(3, 3);
  grid.Write("    TORVALE");
  grid.GotoXY(31, 5);
  grid.Write("GAME OVER");
  EXPECT_EQ(ScreenAsText(grid, true), std::string(29, ' ') +
                                          "\u2554\u2564\u2564\n\n      TORVALE\n\n" +
                                          std::string(30, ' ') + "GAME OVER\n");
  EXPECT_EQ(ScreenAsText(grid, false), std::string(29, ' ') + "+++\n\n      TORVALE\n\n" +
                                           std::string(30, ' ') + "GAME OVER\n");
  VirtualConsole blank;
  EXPECT_EQ(ScreenAsText(blank, true), "");
}

// A pseudo-terminal pair, closed at the end.
struct PseudoTerminal {
  int master = -1;
  int slave = -1;
  PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
      slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
  }
  ~PseudoTerminal() {
    for (int fd : {master, slave})
      if (fd >= 0) ::close(fd);
  }
};

// A player in a comma locale: his characters stay UTF-8, and every number
// the C library writes or reads for the game keeps its point.
TEST(TerminalStartTest, ACommaLocaleKeepsItsCharactersButNotItsComma) {
  std::string why;
  const std::string comma = testing::CommaLocale(why);
  if (comma.empty()) GTEST_SKIP() << why;
  const char* const before = std::getenv("LC_ALL");
  const std::string saved = before ? before : "";
  ::setenv("LC_ALL", comma.c_str(), 1);

  EXPECT_TRUE(UseThePlayersLocale());
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), comma);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", 2.4);
  EXPECT_STREQ(text, "2.40");
  EXPECT_EQ(Real(1e16, 12, 2), "10000000000000000.00");  // past the digits Real writes itself
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);

  std::setlocale(LC_ALL, "C");
  if (before) {
    ::setenv("LC_ALL", saved.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

TEST(TerminalStartTest, OutputOrInputThatIsNotATerminalIsRefusedWithAReason) {
  PseudoTerminal tty;
  ASSERT_GE(tty.slave, 0) << "no pseudo-terminal";
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int devNull = ::open("/dev/null", O_RDWR);
  ASSERT_GE(devNull, 0);
  struct Case {
    int in, out;
    const char* says;  // the start of the reason; empty when accepted
  };
  const Case cases[] = {
      {tty.slave, tty.slave, ""},
      {tty.slave, pipeFds[1], "standard output is not a terminal"},  // torvale | cat
      {tty.slave, devNull, "standard output is not a terminal"},     // torvale > file
      {pipeFds[0], tty.slave, "standard input is not a terminal"},   // ... | torvale
      {devNull, tty.slave, "standard input is not a terminal"},      // torvale < /dev/null
      {devNull, devNull, "standard output is not a terminal"},
  };
  for (const Case& c : cases) {
    const std::string why = NotATerminalReason(c.in, c.out);
    EXPECT_EQ(why.substr(0, std::strlen(c.says)), c.says) << c.in << " " << c.out;
    EXPECT_EQ(why.empty(), *c.says == '\0') << why;
  }
  for (int fd : {pipeFds[0], pipeFds[1], devNull})
    ::close(fd);
}

// The game's delays on the logical clock: each step is a delay asked for at
// a time (or a wait for the player), and where it ends.
TEST(TerminalDelayClockTest, DelaysInARowKeepTheirDeadlinesAndAPauseStartsAfresh) {
  using std::chrono::milliseconds;
  const DelayClock::Clock::time_point zero{};
  constexpr int FORGET = -1;  // a wait for the player in place of a delay
  struct Step {
    int askedAtMs;
    int ms;
    int endsAtMs;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"woken 90 ms late, the next delay still ends on its deadline",
       {{0, 100, 100}, {190, 200, 300}, {302, 15, 315}}},
      {"so late that a delay's deadline is past: it ends at once, and so on",
       {{0, 175, 175}, {330, 15, 190}, {330, 175, 365}}},
      {"a chain of delays does not drift with the drawing between them",
       {{0, 50, 50}, {53, 50, 100}, {104, 50, 150}, {152, 50, 200}}},
      {"a pause longer than the chain's bound starts from now",
       {{0, 100, 100}, {100 + DELAY_CHAIN_MS + 1, 100, 100 + DELAY_CHAIN_MS + 101}}},
      {"at the bound, still in the chain", {{0, 100, 100}, {100 + DELAY_CHAIN_MS, 10, 110}}},
      {"a wait for the player starts afresh", {{0, 100, 100}, {120, FORGET, 0}, {130, 50, 180}}},
      {"a delay of nothing ends on the last deadline", {{0, 100, 100}, {140, 0, 100}}},
      {"the first delay starts from now", {{40, 60, 100}}},
  };
  for (const Case& c : cases) {
    DelayClock clock;
    for (const Step& step : c.steps) {
      const auto at = zero + milliseconds(step.askedAtMs);
      if (step.ms == FORGET) {
        clock.Forget();
        EXPECT_EQ(clock.MeantNow(at), at) << c.name;
        continue;
      }
      const auto end = clock.Deadline(step.ms, at);
      EXPECT_EQ(end, zero + milliseconds(step.endsAtMs))
          << c.name << ", asked at " << step.askedAtMs;
      clock.Reached(end);
      // Straight on from the delay, the game's time is its deadline.
      EXPECT_EQ(clock.MeantNow(std::max(end, at)), end) << c.name;
    }
  }
}

}  // namespace
}  // namespace torvale

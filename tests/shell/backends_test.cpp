// The console, the sound and the printer: each a backend of its own,
// installed apart from the others and put back as it was.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/virtual_console.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/sound.h"

namespace torvale {
namespace {

std::string LogicErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "no logic_error";
}

enum class Kind { Console, Sound, Printer };

// A call with no backend of its kind is a mistake of the program and says
// which backend is missing, even with the two other kinds installed.
TEST(Backends, ACallWithNoneOfItsKindInstalledSaysWhichIsMissing) {
  struct Case {
    const char* call;
    std::function<void()> f;
    Kind kind;
    const char* message;
  };
  const Case cases[] = {
      {"Write", [] { Write("A"); }, Kind::Console, "no console backend installed"},
      {"ReadLine", [] { ReadLine(2); }, Kind::Console, "no console backend installed"},
      {"Tone", [] { Tone(440); }, Kind::Sound, "no sound backend installed"},
      {"SoundDeviceFound", [] { SoundDeviceFound(); }, Kind::Sound, "no sound backend installed"},
      {"PrintLine", [] { PrintLine("RACE 1"); }, Kind::Printer, "no printer backend installed"},
      {"PrintFormFeed", [] { PrintFormFeed(); }, Kind::Printer, "no printer backend installed"},
  };
  VirtualConsole screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(LogicErrorOf(c.f), c.message);
    std::optional<ScopedConsole> console;
    std::optional<ScopedSound> sound;
    std::optional<ScopedPrinter> printer;
    if (c.kind != Kind::Console) console.emplace(screen);
    if (c.kind != Kind::Sound) sound.emplace(screen);
    if (c.kind != Kind::Printer) printer.emplace(screen);
    EXPECT_EQ(LogicErrorOf(c.f), c.message);
  }
}

// Each kind goes to the backend installed last, and back to the one before
// when that ends, apart from the other kinds; another thread starts with
// none of its own.
TEST(Backends, EachKindIsInstalledAndPutBackOnItsOwn) {
  VirtualConsole outer, inner;
  ScopedConsole console(outer);
  ScopedSound sound(outer);
  ScopedPrinter printer(outer);
  {
    ScopedSound innerSound(inner);
    Tone(440);
    PrintLine("RACE 1");
    WriteAt(1, 1, "A");
    EXPECT_EQ(inner.tones().size(), 1u);
    EXPECT_TRUE(inner.printed().empty());
    EXPECT_EQ(inner.TextAt(1, 1, 1), " ");
  }
  {
    ScopedPrinter innerPrinter(inner);
    PrintFormFeed();
    Beep();
    EXPECT_EQ(inner.printed(), std::vector<std::string>{"\f"});
    EXPECT_EQ(inner.beeps(), 0);
  }
  ToneOff();
  PrintFormFeed();
  EXPECT_EQ(outer.tones().size(), 1u);
  EXPECT_EQ(outer.printed(), (std::vector<std::string>{"RACE 1", "\f"}));
  EXPECT_EQ(outer.beeps(), 1);
  EXPECT_EQ(outer.TextAt(1, 1, 1), "A");
  std::string elsewhere;
  std::thread([&] { elsewhere = LogicErrorOf([] { Beep(); }); }).join();
  EXPECT_EQ(elsewhere, "no sound backend installed");
}

}  // namespace
}  // namespace torvale

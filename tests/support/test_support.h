// What most tests share: a virtual screen installed as the console, and a
// temporary data folder that is removed afterwards.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/data_files.h"
#include "platform/virtual_console.h"
#include "shell/console.h"
#include "shell/game_state.h"
#include "shell/printer.h"
#include "shell/sound.h"
#include "support/game_setup.h"

namespace torvale::testing {

// A virtual screen installed as the console, the sound and the printer for
// the life of the object. A backend laid over it (a recording, a replay)
// may stand in for it as the console or the sound.
class ScopedScreen {
 public:
  explicit ScopedScreen(VirtualConsole& screen) : ScopedScreen(screen, screen, screen) {}
  ScopedScreen(ConsoleBackend& console, SoundBackend& sound, VirtualConsole& screen)
      : console_(console), sound_(sound), printer_(screen) {}

 private:
  ScopedConsole console_;
  ScopedSound sound_;
  ScopedPrinter printer_;
};

// Installs a fresh virtual screen as the console, the sound and the printer
// for the life of the object.
class ScreenTest {
 public:
  VirtualConsole screen;

 private:
  ScopedScreen installed_{screen};
};

// A temporary folder, made the data folder for the life of the object.
class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Writes a fresh data set into the data folder, made by the same builder as
// torvale-newdata, with the settings holding day `day`.
void WriteTestDataSet(std::int16_t day = 1, std::uint64_t seed = 7);

// A player of some seasons' standing: a bankroll above the stake, money
// borrowed, days and races played and his best results.
PlayerRecord KnownPlayer(std::string_view initials);

// An 80-column screen row with each text placed at its column (1-based),
// blanks elsewhere: what VirtualConsole::RowText shows for such a row.
std::string Placed(const std::vector<std::pair<int, std::string>>& texts);

// What was printed, split into pages at each form feed; the last entry is
// what came after the last form feed (empty when every page was ended).
std::vector<std::vector<std::string>> PrintedPages(const std::vector<std::string>& printed);

// Keys typed at a printing dialog, and the pages they print.
struct PrintKeysCase {
  const char* name;
  std::string keys;
  int pages;
};
// A printing dialog run with these keys (all of them read): the pages it
// printed. Every key read must find the dialog's bottom line on row 25.
int PagesPrintedBy(VirtualConsole& screen, const std::function<void()>& print,
                   std::string_view keys);

// A file's bytes as a string (empty when it cannot be read), and the
// permission bits of the name itself (a link's own, not what it leads to).
std::string FileText(const std::filesystem::path& path);
mode_t PermissionBits(const std::filesystem::path& path);

// The name of a locale whose decimal point is a comma (de_DE.UTF-8): the
// system's, or one made with localedef in a scratch folder that LOCPATH then
// names for this process. Empty, with the reason in `why`, where neither
// can be had (the locale sources come with Debian's package locales).
std::string CommaLocale(std::string& why);

// The message of the FatalError that f throws; a test failure if it throws
// none.
std::string FatalMessage(const std::function<void()>& f);

// The whole screen as it stands: every cell's character, colour (blinking
// ones 16..31) and background, row by row, three bytes a cell.
std::string ScreenCells(const VirtualConsole& screen);
// Where two such screens first differ, told as the characters of that row
// in each; empty when they are the same.
std::string FirstDifference(const std::string& cells, const std::string& expected);

}  // namespace torvale::testing
